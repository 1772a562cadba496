#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/resources/bV_Resource.h"

class bV_Font;
class bV_Texture;

// Kinds a resource can be requested as (the second argument of bV_ResHub::Get).
enum bV_ResKind
{
    bV_ResKind_FileTexture = 0,   // one PNG or JPEG image
    bV_ResKind_FrameTexture = 1,  // an atlas described by <path>.xml
    bV_ResKind_Font = 3,
};

// The shared-resource cache: maps a logical path to one loaded resource, so that
// every object asking for the same texture or font shares it. The hub holds one
// reference to each entry; resources nobody else holds are dropped by CollectUnused.
class bV_ResHub
{
public:
    bV_ResHub();
    ~bV_ResHub();

    bV_ResHub(const bV_ResHub&) = delete;
    bV_ResHub& operator=(const bV_ResHub&) = delete;

    // The cached resource of the path, or a new one of the kind, loaded and
    // cached. Empty for an empty path, an unknown kind, a failed load, or a path
    // cached as a resource of another kind (logged).
    std::shared_ptr<bV_Resource> Get(const std::string& sPath, int iKind);

    // A frame texture when <path>.xml describes an atlas, else a file texture.
    std::shared_ptr<bV_Texture> GetTexture(const std::string& sPath);
    std::shared_ptr<bV_Texture> GetFrameTexture(const std::string& sPath);
    std::shared_ptr<bV_Texture> GetFileTexture(const std::string& sPath);
    // The font whose faces are <path>.bvfnt, <path>_b.bvfnt, <path>_i.bvfnt and <path>_bi.bvfnt.
    std::shared_ptr<bV_Font> GetFont(const std::string& sPath);

    // The cached resource of the path, or empty; never loads. The second form
    // also answers empty when the cached resource is of another kind.
    std::shared_ptr<bV_Resource> Find(const std::string& sPath) const;
    std::shared_ptr<bV_Resource> Find(const std::string& sPath, bV_ResourceKind eKind) const;

    // Caches a resource the caller created and loaded itself, replacing any entry
    // of the path. A null resource caches nothing and gives an empty pointer.
    std::shared_ptr<bV_Resource> Add(const std::string& sPath, bV_Resource* pResource);

    // Drops every entry that only the cache still holds, or every entry when bAll.
    void CollectUnused(bool bAll);
    void Clear();

    size_t GetCount() const { return m_mResources.size(); }

    // What scripts ask of texture loading. Loading stays on the one thread the engine
    // runs on whatever it says; the flag is kept for scripts that read it back.
    void SetLoadInThread(bool bOn) { m_bLoadInThread = bOn; }
    bool IsLoadInThread() const { return m_bLoadInThread; }

    // Paths are keyed with every '\' turned into '/' and their folder part without
    // "." steps, doubled separators and "name/.." pairs; letter case is kept.
    static std::string NormalizePath(const std::string& sPath);

private:
    static bV_ResourceKind KindOfRequest(int iKind);
    static std::shared_ptr<bV_Resource> CreateOfKind(int iKind);

    std::map<std::string, std::shared_ptr<bV_Resource>> m_mResources;
    // (path, kind) pairs whose Load is running: an atlas whose page names the atlas
    // itself must not load the atlas again and again.
    std::set<std::pair<std::string, int>> m_sLoading;
    bool m_bCollecting = false;
    bool m_bLoadInThread = false;
};

// The engine's one hub; null before the engine starts and after it shuts down.
bV_ResHub* GetResHub();
void SetResHub(bV_ResHub* pHub);
