#pragma once

// The GL 3.3 core backend of the device, made on a host window. Host code and the
// platform engine create it here; everything else sees only Device.

#include "host/gpu/device.h"

#include <memory>
#include <string>

namespace bvhost {
class Window;
}

namespace bvhost::gpu {

// Makes a GL context on the window and a device whose back buffer has the size of
// params. On failure rpDevice stays empty and psError (when given) says why.
Result CreateGlDevice(const Window& window, const PresentParams& params, std::unique_ptr<Device>& rpDevice,
                      std::string* psError = nullptr);

} // namespace bvhost::gpu
