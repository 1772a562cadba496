// How an "anim" object finds what plays its res path. Three roads, the first that
// exists wins: a resource another object of the path already parsed (no file is read),
// the binary file <res>.anm, the description <res>.xml. Once a ".anm" exists its
// verdict stands, even when it gives nothing.

#include <tinyxml2.h>

#include <cstdint>
#include <vector>

#include "core/files/bV_FileManager.h"
#include "core/serialize/bV_ByteBuffer.h"
#include "core/serialize/bV_ByteReader.h"
#include "effects/anim/bV_AnimImpl_Complex.h"
#include "effects/anim/bV_AnimImpl_Flash.h"
#include "effects/anim/bV_AnimImpl_Frame.h"
#include "effects/anim/bV_AnimResource.h"
#include "effects/anim/bV_Animation.h"
#include "platform/resources/bV_ResHub.h"

namespace
{
enum class AnimKind
{
    Frame,
    Complex,
    Flash,
    // A missing or unknown type, which gives no player.
    None,
};

// The kind an XML description declares on its root element.
AnimKind KindOfXml(const tinyxml2::XMLElement& root)
{
    const char* sType = root.Attribute("type");
    // An empty type attribute counts as no type.
    const std::string sKind = sType ? sType : "";
    if (sKind == "frame")
        return AnimKind::Frame;
    if (sKind == "complex")
        return AnimKind::Complex;
    // A root with version and fps but no type reads as Flash; a typed root is never Flash.
    if (sKind.empty() && root.Attribute("version") && root.Attribute("fps"))
        return AnimKind::Flash;
    return AnimKind::None;
}

std::unique_ptr<bV_AnimImpl> NewPlayer(AnimKind eKind)
{
    switch (eKind)
    {
    case AnimKind::Frame:
        return std::make_unique<bV_AnimImpl_Frame>();
    case AnimKind::Complex:
        return std::make_unique<bV_AnimImpl_Complex>();
    case AnimKind::Flash:
        return std::make_unique<bV_AnimImpl_Flash>();
    case AnimKind::None:
        break;
    }
    return nullptr;
}
} // namespace

std::unique_ptr<bV_AnimImpl> bV_Animation::LoadImpl()
{
    const std::string sRes = GetRes();
    if (bV_ResHub* pHub = GetResHub())
    {
        // A cached entry ends the search: when it is not an animation resource or gives no player,
        // null comes back and no file is read.
        if (const auto pCached = pHub->Find(sRes + kAnimResourceSuffix))
        {
            const auto* pAnimRes = dynamic_cast<const bV_AnimResource*>(pCached.get());
            std::unique_ptr<bV_AnimImpl> pImpl = pAnimRes ? pAnimRes->CreatePlayer() : nullptr;
            if (pImpl)
            {
                // The owner is set before the resource, since SetResource reads the owner's
                // folder.
                pImpl->SetOwner(this);
                pImpl->SetResource(pCached);
            }
            return pImpl;
        }
    }
    bV_FileManager* pFiles = GetFileManager();
    if (!pFiles)
        return nullptr;
    // An Exists result of 0 takes the ".anm" road, and the ".xml" is then never tried.
    if (pFiles->Exists(sRes + ".anm") == 0)
        return LoadImplFromAnm(sRes + ".anm");
    return LoadImplFromXml(sRes + ".xml");
}

std::unique_ptr<bV_AnimImpl> bV_Animation::LoadImplFromAnm(const std::string& sPath)
{
    bV_ByteBuffer buffer;
    if (GetFileManager()->ReadToBuffer(sPath, buffer) != bV_FileRead)
        return nullptr;
    bV_ByteReader reader(&buffer);
    std::string sTag;
    // Any tag but "complex" gives no implementation.
    if (!reader.ReadTag(sTag) || sTag != "complex")
        return nullptr;
    std::unique_ptr<bV_AnimImpl> pImpl = NewPlayer(AnimKind::Complex);
    if (!pImpl)
        return nullptr;
    pImpl->SetOwner(this);
    // A failed binary load discards the player.
    return pImpl->LoadBinary(reader) ? std::move(pImpl) : nullptr;
}

std::unique_ptr<bV_AnimImpl> bV_Animation::LoadImplFromXml(const std::string& sPath)
{
    std::vector<uint8_t> vText;
    if (GetFileManager()->Read(sPath, vText, bV_StoragePlain) != bV_FileRead)
        return nullptr;
    tinyxml2::XMLDocument document;
    // The length is given, so the buffer needs no terminating zero.
    if (document.Parse(reinterpret_cast<const char*>(vText.data()), vText.size()) != tinyxml2::XML_SUCCESS)
        return nullptr;
    const tinyxml2::XMLElement* pRoot = document.RootElement();
    // The root element must be named "animation".
    if (!pRoot || std::string(pRoot->Name()) != "animation")
        return nullptr;
    std::unique_ptr<bV_AnimImpl> pImpl = NewPlayer(KindOfXml(*pRoot));
    if (!pImpl)
        return nullptr;
    pImpl->SetOwner(this);
    // LoadXml gives no result, so a document the player cannot use still yields a player.
    pImpl->LoadXml(document);
    return pImpl;
}
