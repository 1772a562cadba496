/*
 * Builds the two kinds of device the benchmarks draw on: a recording device of the given size, and
 * a window whose GL device is made on that window.
 */
#include "support/BenchDevices.h"

#include "host/gpu/gl/gl_device.h"

namespace gpu = bvhost::gpu;

std::unique_ptr<gpu::RecordingDevice> MakeRecordingDevice(int iWidth, int iHeight)
{
    gpu::PresentParams params;
    params.width = iWidth;
    params.height = iHeight;
    return gpu::CreateRecordingDevice(params);
}

bool GlWindow::Open(benchmark::State& state, const char* pTitle, int iWidth, int iHeight)
{
    bvhost::WindowSpec spec;
    spec.sTitle = pTitle;
    spec.iWidth = iWidth;
    spec.iHeight = iHeight;
    gpu::PresentParams params;
    params.width = iWidth;
    params.height = iHeight;
    // The GL device is only created once the window exists; if either step fails, the benchmark is
    // skipped and false is returned.
    if (m_window.Create(spec) && !gpu::Failed(gpu::CreateGlDevice(m_window, params, m_pDevice)))
        return true;
    state.SkipWithError("no GL device (run under a virtual display: xvfb-run)");
    return false;
}
