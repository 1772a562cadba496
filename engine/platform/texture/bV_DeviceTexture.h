#pragma once

// The link between textures and the host device. Textures create their device
// textures on the device registered here; the platform engine registers it when the
// device exists and clears it when the device goes. Without a device no texture can
// be made: file textures fail to load, generated ones fail to create.

#include <memory>

namespace bvhost::gpu
{
class Device;
class Texture;
}

// What the renderer binds for a frame: the host device's texture.
using bV_DeviceTexture = bvhost::gpu::Texture;
using bV_TextureDevice = bvhost::gpu::Device;

void SetTextureDevice(bV_TextureDevice* pDevice);
bV_TextureDevice* GetTextureDevice();

// The empty device texture, for answers that have none.
const std::shared_ptr<bV_DeviceTexture>& NoDeviceTexture();
