#pragma once

// Devices for the tests: a GL device on a real host window (needs a display; the
// test run provides a virtual one) or a recording device.

#include "host/gpu/gl/gl_device.h"
#include "host/gpu/recording/recording_device.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gputest {

enum class Backend { Gl, Recording };

inline const char* BackendName(Backend eBackend)
{
    return eBackend == Backend::Gl ? "Gl" : "Recording";
}

// The window goes after the device (members are destroyed in reverse order).
struct DeviceHost {
    std::unique_ptr<bvhost::Window> pWindow;
    std::unique_ptr<bvhost::gpu::Device> pDevice;
};

inline DeviceHost MakeHost(Backend eBackend, int iWidth, int iHeight)
{
    DeviceHost host;
    const bvhost::gpu::PresentParams params{iWidth, iHeight, false};
    if (eBackend == Backend::Recording) {
        host.pDevice = bvhost::gpu::CreateRecordingDevice(params);
        return host;
    }
    host.pWindow = std::make_unique<bvhost::Window>();
    bvhost::WindowSpec spec;
    spec.sTitle = "gpu test";
    spec.iWidth = iWidth;
    spec.iHeight = iHeight;
    EXPECT_TRUE(host.pWindow->Create(spec)) << host.pWindow->LastError();
    std::string sError;
    EXPECT_EQ(bvhost::gpu::CreateGlDevice(*host.pWindow, params, host.pDevice, &sError), bvhost::gpu::Result::Ok)
        << sError;
    return host;
}

} // namespace gputest
