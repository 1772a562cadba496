/*
 * Caches textures and fonts by normalized path. Get returns a cached entry of the wanted kind, or
 * creates a resource of the requested kind, loads it and caches it only when loading succeeds. A
 * set of (key, kind) pairs being loaded refuses a request that re-enters while that same load
 * runs. CollectUnused and Clear take entries out of the map before the resources are released. One
 * global pointer, set through SetResHub and read through GetResHub, names the hub.
 */
#include "platform/resources/bV_ResHub.h"

#include <algorithm>
#include <vector>

#include "core/files/bV_QuietFiles.h"
#include "core/log/bV_Log.h"
#include "platform/font/bV_Font.h"
#include "platform/texture/bV_FrameTexture.h"
#include "platform/texture/bV_Texture.h"

namespace
{
bV_ResHub* g_pResHub = nullptr;

// Names a kind for log messages; Other and any unlisted value give "resource".
const char* KindName(bV_ResourceKind eKind)
{
    switch (eKind)
    {
    case bV_ResourceKind::Texture: return "texture";
    case bV_ResourceKind::Font: return "font";
    case bV_ResourceKind::Grid: return "grid";
    case bV_ResourceKind::Animation: return "animation";
    case bV_ResourceKind::Other: break;
    }
    return "resource";
}
}  // namespace

bV_ResHub* GetResHub()
{
    return g_pResHub;
}

void SetResHub(bV_ResHub* pHub)
{
    g_pResHub = pHub;
}

bV_ResHub::bV_ResHub() = default;

bV_ResHub::~bV_ResHub()
{
    Clear();
}

std::string bV_ResHub::NormalizePath(const std::string& sPath)
{
    std::string sSlashes = sPath;
    std::replace(sSlashes.begin(), sSlashes.end(), '\\', '/');
    // Folder steps that name the same folder again ("." and empty ones) go, and a
    // parent step takes back the folder before it: every spelling of one file must
    // give one key, or an atlas whose page names the atlas itself through such
    // steps loads itself under ever longer names. The last segment is a file name
    // that extensions are added to, so it stays as written.
    const size_t uLastSlash = sSlashes.rfind('/');
    // With no slash there is no folder part, and only backslashes are converted.
    if (uLastSlash == std::string::npos)
        return sSlashes;
    std::vector<std::string> vFolders;
    size_t uStart = 0;
    // The last segment taken ends at uLastSlash, so the file name is never split. For example,
    // "a\.\b\..\c//d.png" gives "a/c/d.png".
    while (uStart <= uLastSlash)
    {
        const size_t uEnd = sSlashes.find('/', uStart);
        const std::string sFolder = sSlashes.substr(uStart, uEnd - uStart);
        uStart = uEnd + 1;
        // An empty first segment, as in "/x/y", is kept, so a leading slash survives.
        if (sFolder == "." || (sFolder.empty() && !vFolders.empty()))
            continue;
        // A ".." after another ".." or after the leading root segment is kept, so "../../a" stays
        // as written.
        if (sFolder == ".." && !vFolders.empty() && vFolders.back() != ".." && !vFolders.back().empty())
            vFolders.pop_back();
        else
            vFolders.push_back(sFolder);
    }
    std::string sKey;
    for (const std::string& sFolder : vFolders)
        sKey += sFolder + '/';
    return sKey + sSlashes.substr(uLastSlash + 1);
}

bV_ResourceKind bV_ResHub::KindOfRequest(int iKind)
{
    // Both texture requests map to one kind, so a path cached as a file texture also answers a
    // frame-texture request, and the reverse.
    switch (iKind)
    {
    case bV_ResKind_FileTexture:
    case bV_ResKind_FrameTexture: return bV_ResourceKind::Texture;
    case bV_ResKind_Font: return bV_ResourceKind::Font;
    default: return bV_ResourceKind::Other;
    }
}

std::shared_ptr<bV_Resource> bV_ResHub::CreateOfKind(int iKind)
{
    switch (iKind)
    {
    // The shared pointer takes ownership of the raw pointer the factory returns.
    case bV_ResKind_FileTexture: return std::shared_ptr<bV_Resource>(CreateFileTexture());
    case bV_ResKind_FrameTexture: return std::shared_ptr<bV_Resource>(CreateFrameTexture());
    case bV_ResKind_Font: return std::make_shared<bV_Font>();
    default: return nullptr;
    }
}

std::shared_ptr<bV_Resource> bV_ResHub::Get(const std::string& sPath, int iKind)
{
    if (sPath.empty())
        return nullptr;
    const std::string sKey = NormalizePath(sPath);
    const bV_ResourceKind eWanted = KindOfRequest(iKind);
    if (eWanted == bV_ResourceKind::Other)
        return nullptr;
    if (auto it = m_mResources.find(sKey); it != m_mResources.end())
    {
        // A kind mismatch leaves the cached entry in place.
        if (it->second->GetResourceKind() == eWanted)
            return it->second;
        Log("Error: \"%s\" is cached as a %s, not a %s", sKey.c_str(), KindName(it->second->GetResourceKind()),
            KindName(eWanted));
        return nullptr;
    }
    const std::pair<std::string, int> loading(sKey, iKind);
    // A request that re-enters for the same key and kind while it loads gets an empty pointer.
    if (m_sLoading.count(loading))
        return nullptr;
    std::shared_ptr<bV_Resource> pResource = CreateOfKind(iKind);
    if (!pResource)
        return nullptr;
    // The pair is marked only once a resource exists, and it is unmarked whether or not Load
    // succeeds.
    m_sLoading.insert(loading);
    const bool bLoaded = pResource->Load(sKey);
    m_sLoading.erase(loading);
    if (!bLoaded)
        return nullptr;
    // A failed load caches nothing, so the next Get tries again.
    m_mResources[sKey] = pResource;
    return pResource;
}

std::shared_ptr<bV_Texture> bV_ResHub::GetTexture(const std::string& sPath)
{
    std::shared_ptr<bV_Resource> pResource;
    {
        // The atlas description a plain image lacks is not an error worth a line.
        bV_QuietFiles quiet;
        // The quiet scope ends here, so a failure of the file-texture fallback is still reported.
        pResource = Get(sPath, bV_ResKind_FrameTexture);
    }
    if (!pResource)
        pResource = Get(sPath, bV_ResKind_FileTexture);
    return std::static_pointer_cast<bV_Texture>(pResource);
}

std::shared_ptr<bV_Texture> bV_ResHub::GetFrameTexture(const std::string& sPath)
{
    return std::static_pointer_cast<bV_Texture>(Get(sPath, bV_ResKind_FrameTexture));
}

std::shared_ptr<bV_Texture> bV_ResHub::GetFileTexture(const std::string& sPath)
{
    return std::static_pointer_cast<bV_Texture>(Get(sPath, bV_ResKind_FileTexture));
}

std::shared_ptr<bV_Font> bV_ResHub::GetFont(const std::string& sPath)
{
    return std::static_pointer_cast<bV_Font>(Get(sPath, bV_ResKind_Font));
}

std::shared_ptr<bV_Resource> bV_ResHub::Find(const std::string& sPath) const
{
    auto it = m_mResources.find(NormalizePath(sPath));
    return it == m_mResources.end() ? nullptr : it->second;
}

std::shared_ptr<bV_Resource> bV_ResHub::Find(const std::string& sPath, bV_ResourceKind eKind) const
{
    std::shared_ptr<bV_Resource> pResource = Find(sPath);
    return pResource && pResource->GetResourceKind() == eKind ? pResource : nullptr;
}

std::shared_ptr<bV_Resource> bV_ResHub::Add(const std::string& sPath, bV_Resource* pResource)
{
    if (!pResource)
        return nullptr;
    // The hub now owns the resource; replacing an entry drops the hub's reference to the old one.
    std::shared_ptr<bV_Resource> pShared(pResource);
    m_mResources[NormalizePath(sPath)] = pShared;
    return pShared;
}

void bV_ResHub::CollectUnused(bool bAll)
{
    // Guards against re-entry, for example from a destructor that calls CollectUnused during the
    // sweep.
    if (m_bCollecting)
        return;
    m_bCollecting = true;
    for (auto it = m_mResources.begin(); it != m_mResources.end();)
    {
        // A use count of 1 means only the map holds the resource.
        if (!bAll && it->second.use_count() != 1)
        {
            ++it;
            continue;
        }
        // The entry leaves the map before the resource dies, so a destructor that
        // looks into the hub finds it consistent.
        std::shared_ptr<bV_Resource> pDropped = std::move(it->second);
        it = m_mResources.erase(it);
        pDropped.reset();
    }
    m_bCollecting = false;
}

void bV_ResHub::Clear()
{
    std::map<std::string, std::shared_ptr<bV_Resource>> mDropped;
    // Swapping first leaves the hub empty while the old resources are destroyed.
    mDropped.swap(m_mResources);
    mDropped.clear();
}
