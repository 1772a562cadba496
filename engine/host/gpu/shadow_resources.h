#pragma once

// Host-internal: the CPU copies behind textures and buffers that both backends
// share. Locks hand out the copy; a writing unlock calls the backend's Upload. Each
// resource carries the tag of the device family that made it, so a device can
// refuse a resource of another device.

#include "host/gpu/buffers.h"
#include "host/gpu/texture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bvhost::gpu {

class ShadowTexture : public Texture {
public:
    // bKeepPixels: the CPU copy lives as long as the texture, starting from pPixels
    // (or zeros); the recording backend's textures are nothing else, its render
    // targets included. Otherwise the device holds the pixels, and each lock of a
    // plain texture makes the copy from it (Download) and lets it go at the unlock.
    ShadowTexture(const void* pOwnerTag, int iWidth, int iHeight, TextureUsage eUsage, bool bKeepPixels,
                  const void* pPixels);

    int GetWidth() const override { return m_iWidth; }
    int GetHeight() const override { return m_iHeight; }
    bool IsRenderTarget() const override { return m_eUsage == TextureUsage::RenderTarget; }
    Result LockRect(LockedRect& rLocked, LockFlags eFlags) override;
    Result UnlockRect() override;

    const void* GetOwnerTag() const { return m_pOwnerTag; }
    bool IsLocked() const { return m_bLocked; }
    // The CPU copy: always there when kept, else only during a lock.
    std::vector<std::uint8_t>& GetPixels() { return m_vPixels; }
    const std::vector<std::uint8_t>& GetPixels() const { return m_vPixels; }

protected:
    // Sends the CPU copy to the device after a writing lock.
    virtual void Upload() = 0;
    // Fills the CPU copy (already of the texture's size) from the device.
    virtual void Download() = 0;

private:
    std::size_t ByteCount() const;

    const void* m_pOwnerTag;
    int m_iWidth;
    int m_iHeight;
    TextureUsage m_eUsage;
    bool m_bKeepPixels;
    bool m_bLocked = false;
    LockFlags m_eLockFlags = LockFlags::Normal;
    std::vector<std::uint8_t> m_vPixels;
};

// Lock bookkeeping and the CPU copy of a dynamic buffer.
class ShadowBytes {
public:
    ShadowBytes(const void* pOwnerTag, std::uint32_t uBytes);

    Result Lock(std::uint32_t uOffset, std::uint32_t uSize, void** ppData);
    // On success rOffset and rSize give the range that was locked.
    Result Unlock(std::uint32_t& rOffset, std::uint32_t& rSize);

    const void* GetOwnerTag() const { return m_pOwnerTag; }
    bool IsLocked() const { return m_bLocked; }
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_vBytes.size()); }
    const std::uint8_t* GetData() const { return m_vBytes.data(); }

private:
    const void* m_pOwnerTag;
    bool m_bLocked = false;
    std::uint32_t m_uLockOffset = 0;
    std::uint32_t m_uLockSize = 0;
    std::vector<std::uint8_t> m_vBytes;
};

// A vertex or index buffer over a CPU copy; Upload sends the unlocked range.
template <class Interface>
class ShadowBuffer : public Interface {
public:
    ShadowBuffer(const void* pOwnerTag, std::uint32_t uBytes) : m_shadow(pOwnerTag, uBytes) {}

    std::uint32_t GetSize() const override { return m_shadow.GetSize(); }
    Result Lock(std::uint32_t uOffset, std::uint32_t uSize, void** ppData) override
    {
        return m_shadow.Lock(uOffset, uSize, ppData);
    }
    Result Unlock() override
    {
        std::uint32_t uOffset = 0;
        std::uint32_t uSize = 0;
        const Result eResult = m_shadow.Unlock(uOffset, uSize);
        if (Succeeded(eResult)) {
            Upload(uOffset, uSize);
        }
        return eResult;
    }

    const ShadowBytes& GetShadow() const { return m_shadow; }

protected:
    virtual void Upload(std::uint32_t uOffset, std::uint32_t uSize) = 0;

private:
    ShadowBytes m_shadow;
};

using ShadowVertexBuffer = ShadowBuffer<VertexBuffer>;
using ShadowIndexBuffer = ShadowBuffer<IndexBuffer>;

} // namespace bvhost::gpu
