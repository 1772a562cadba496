#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "host/gpu/recording/recording_device.h"
#include "host/window.h"
#include "platform/texture/bV_DeviceTexture.h"

// The screen the scene benchmarks draw on.
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

// A device that records calls and draws nothing, for figures without a GL driver.
std::unique_ptr<bvhost::gpu::RecordingDevice> MakeRecordingDevice(int iWidth = 64, int iHeight = 64);

// A window with a GL device, for the figures of whole frames on llvmpipe: the
// benchmarks that use it run under a virtual display.
class GlWindow
{
public:
    // False, with the benchmark skipped, when there is no display for the window or
    // no GL device on it.
    bool Open(benchmark::State& state, const char* pTitle, int iWidth = kScreenW, int iHeight = kScreenH);
    bvhost::gpu::Device* Device() const { return m_pDevice.get(); }

private:
    bvhost::Window m_window;
    std::unique_ptr<bvhost::gpu::Device> m_pDevice;
};

// Textures are made on the given device for the object's life.
class ScopedTextureDevice
{
public:
    explicit ScopedTextureDevice(bV_TextureDevice* pDevice) { SetTextureDevice(pDevice); }
    ~ScopedTextureDevice() { SetTextureDevice(nullptr); }
    ScopedTextureDevice(const ScopedTextureDevice&) = delete;
    ScopedTextureDevice& operator=(const ScopedTextureDevice&) = delete;
};
