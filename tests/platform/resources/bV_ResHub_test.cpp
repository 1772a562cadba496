/*
 * Exercises the resource hub's cache of named resources. The tests cover how paths become keys,
 * with backslashes turned to slashes, same-folder and parent steps folded and case kept. They
 * check that lookups never return a resource of another kind, that Add caches or replaces, and
 * that CollectUnused drops entries. The TextureDevice fixture supplies the hub and an asset store.
 * Two small PNG files are written to that store before each test, and its log counts show which
 * errors were reported.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_Texture.h"
#include "support/ImageFiles.h"
#include "support/TextureDevice.h"

namespace
{
// A resource of a chosen kind that loads without files.
class StubResource : public bV_Resource
{
public:
    // Lets a test cache any kind without files; the optional callback runs in the destructor,
    // which shows when the hub lets go of it and lets a test call back into the hub during
    // destruction.
    explicit StubResource(bV_ResourceKind eKind, std::function<void()> onDestroy = {})
        : m_eKind(eKind), m_onDestroy(std::move(onDestroy))
    {
    }
    ~StubResource() override
    {
        if (m_onDestroy)
            m_onDestroy();
    }
    bool Load(const std::string& sPath) override
    {
        // Stores the requested path as the name and always succeeds.
        SetName(sPath);
        return true;
    }
    bV_ResourceKind GetResourceKind() const override { return m_eKind; }

private:
    bV_ResourceKind m_eKind;
    std::function<void()> m_onDestroy;
};

std::vector<uint8_t> SmallPng()
{
    // A 2x2 all-white image, so a texture loaded from it reports a width of 2.
    return EncodePngFromBgra(2, 2, MakeBgra(2, 2, [](int, int) { return 0xFFFFFFFFu; }));
}
}  // namespace

class ResHubTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files carry the .png extension while every request below leaves it out.
        m_env.Assets().WriteAsset("assets/tex/a.png", SmallPng());
        m_env.Assets().WriteAsset("assets/tex/b.png", SmallPng());
    }

    bV_ResHub& Hub() { return m_env.Hub(); }

    TextureDevice m_env;
};

TEST_F(ResHubTest, PathsAreKeyedWithSlashesAndCaseKept)
{
    // The global accessor returns the fixture's hub, so both reach one cache.
    EXPECT_EQ(GetResHub(), &Hub());
    std::shared_ptr<bV_Texture> pSlashes = Hub().GetFileTexture("assets/tex/a");
    ASSERT_TRUE(pSlashes);
    // Backslashes map to the same key, so this returns the cached object and the count stays at
    // one.
    EXPECT_EQ(Hub().GetFileTexture("assets\\tex\\a"), pSlashes);
    EXPECT_EQ(Hub().Find("assets\\tex/a"), pSlashes);
    EXPECT_EQ(Hub().GetCount(), 1u);
    EXPECT_EQ(pSlashes->GetName(), "assets/tex/a");
    // Another case is another entry, even where the file system finds the same file.
    std::shared_ptr<bV_Texture> pOtherCase = Hub().GetFileTexture("assets/TEX/a");
    EXPECT_NE(pOtherCase, pSlashes);
    EXPECT_EQ(Hub().Find("assets/TEX/a"), pOtherCase);
    // An empty path gives nothing; so does the cached path asked for with kind 2.
    EXPECT_FALSE(Hub().Get("", bV_ResKind_FileTexture));
    EXPECT_FALSE(Hub().Get("assets/tex/a", 2));
}

TEST_F(ResHubTest, KeysCollapseSameFolderAndParentFolderSteps)
{
    const std::pair<const char*, const char*> aCases[] = {
        {"assets/./tex/a", "assets/tex/a"},
        {"./assets/tex/a", "assets/tex/a"},
        {"assets/tex/../tex/a", "assets/tex/a"},
        {"assets\\x\\y\\..\\..\\tex\\.\\a", "assets/tex/a"},
        {"assets//tex///a", "assets/tex/a"},
        {"assets/../assets/tex/a", "assets/tex/a"},
        // A parent step with nothing before it to take back stays.
        {"../assets/tex/a", "../assets/tex/a"},
        {"assets/../../x/../a", "../a"},
        // The last segment is a file name that an extension is added to: it stays as written.
        {"assets/tex/.", "assets/tex/."},
        {"assets/tex/..", "assets/tex/.."},
        {"assets/Tex/A", "assets/Tex/A"},
    };
    // NormalizePath is static and is checked here on its own, without touching the cache.
    for (const auto& [sPath, sKey] : aCases)
        EXPECT_EQ(bV_ResHub::NormalizePath(sPath), sKey) << sPath;

    // "./sub/.." folds away, so the name is the key, and the "//" request below hits the same
    // entry.
    std::shared_ptr<bV_Texture> pTexture = Hub().GetFileTexture("assets/tex/./sub/../a");
    ASSERT_TRUE(pTexture);
    EXPECT_EQ(pTexture->GetName(), "assets/tex/a");
    EXPECT_EQ(Hub().GetFileTexture("assets//tex/a"), pTexture);
    EXPECT_EQ(Hub().GetCount(), 1u);
}

TEST_F(ResHubTest, GetTextureIsQuietAboutTheMissingAtlasDescription)
{
    // No file-not-found line is logged for this call, either when the image exists or when it is
    // missing; only the texture's own error is logged for the missing one.
    EXPECT_TRUE(Hub().GetTexture("assets/tex/a"));
    EXPECT_EQ(m_env.Assets().LogCount("Error: file not found"), 0);
    EXPECT_FALSE(Hub().GetTexture("assets/tex/nothing"));
    EXPECT_EQ(m_env.Assets().LogCount("Error: file not found"), 0);
    EXPECT_EQ(m_env.Assets().LogCount("Error: texture could not find \"assets/tex/nothing\" file!"), 1);
    // The quiet switch is off again afterwards.
    EXPECT_FALSE(Hub().GetFrameTexture("assets/tex/nothing"));
    // GetFrameTexture reports the missing .xml, so logging is on again.
    EXPECT_EQ(m_env.Assets().LogCount("Error: file not found assets/tex/nothing.xml."), 1);
}

TEST_F(ResHubTest, CollectUnusedDropsWhatOnlyTheCacheHolds)
{
    std::shared_ptr<bV_Texture> pHeld = Hub().GetFileTexture("assets/tex/a");
    // Only a raw pointer is kept, so the cache holds the last shared owner of b.
    bV_Texture* pUnheld = Hub().GetFileTexture("assets/tex/b").get();
    ASSERT_TRUE(pHeld);
    ASSERT_TRUE(pUnheld);
    // With false, only b goes, because pHeld still shares a.
    Hub().CollectUnused(false);
    EXPECT_EQ(Hub().Find("assets/tex/a"), pHeld);
    EXPECT_FALSE(Hub().Find("assets/tex/b"));

    // With true, every entry goes, held or not.
    Hub().CollectUnused(true);
    EXPECT_EQ(Hub().GetCount(), 0u);
    // Still valid for its holder; the next request loads a new one.
    EXPECT_FLOAT_EQ(pHeld->GetWidth(), 2.0f);
    std::shared_ptr<bV_Texture> pAgain = Hub().GetFileTexture("assets/tex/a");
    ASSERT_TRUE(pAgain);
    // The new load is a different object from the one still held.
    EXPECT_NE(pAgain, pHeld);
}

TEST_F(ResHubTest, CollectionStartedFromADestructorIsIgnored)
{
    int iDestroyed = 0;
    // Its destructor calls CollectUnused(true) during a collection. Had that nested call run, it
    // would have removed "second". One destruction and a cache that still finds "second" show the
    // call is ignored.
    Hub().Add("first", new StubResource(bV_ResourceKind::Other, [&] {
                  ++iDestroyed;
                  Hub().CollectUnused(true);
              }));
    Hub().Add("second", new StubResource(bV_ResourceKind::Other, [&] { ++iDestroyed; }));
    std::shared_ptr<bV_Resource> pKept = Hub().Find("second");
    Hub().CollectUnused(false);
    EXPECT_EQ(iDestroyed, 1);
    EXPECT_EQ(Hub().Find("second"), pKept);
}

TEST_F(ResHubTest, AddCachesOrReplacesAndRefusesNull)
{
    // A null resource is refused and nothing is cached.
    EXPECT_FALSE(Hub().Add("assets/grid", static_cast<bV_Resource*>(nullptr)));
    EXPECT_EQ(Hub().GetCount(), 0u);
    std::shared_ptr<bV_Resource> pFirst = Hub().Add("assets\\grid", new StubResource(bV_ResourceKind::Grid));
    EXPECT_EQ(Hub().Find("assets/grid"), pFirst);
    // The same key, written with backslashes before, replaces the first entry, so the count stays
    // one.
    std::shared_ptr<bV_Resource> pSecond = Hub().Add("assets/grid", new StubResource(bV_ResourceKind::Grid));
    EXPECT_EQ(Hub().Find("assets/grid"), pSecond);
    EXPECT_EQ(Hub().GetCount(), 1u);
}

TEST_F(ResHubTest, LookupsNeverHandOutAnotherKind)
{
    // Each path is first cached as a non-texture kind.
    const std::pair<const char*, bV_ResourceKind> aOthers[] = {
        {"assets/tex/a", bV_ResourceKind::Font},  // an image of that name exists: it must not be loaded over the font
        {"assets/grid", bV_ResourceKind::Grid},
        {"assets/anim", bV_ResourceKind::Animation},
    };
    for (const auto& [sPath, eKind] : aOthers)
    {
        std::shared_ptr<bV_Resource> pOther = Hub().Add(sPath, new StubResource(eKind));
        // Every texture getter returns nothing rather than loading the file over the cached entry,
        // while Find with the right kind or no kind returns it.
        EXPECT_FALSE(Hub().GetTexture(sPath)) << sPath;
        EXPECT_FALSE(Hub().GetFileTexture(sPath)) << sPath;
        EXPECT_FALSE(Hub().GetFrameTexture(sPath)) << sPath;
        EXPECT_FALSE(Hub().Find(sPath, bV_ResourceKind::Texture)) << sPath;
        EXPECT_EQ(Hub().Find(sPath, eKind), pOther) << sPath;
        EXPECT_EQ(Hub().Find(sPath), pOther) << sPath;
    }
    EXPECT_TRUE(m_env.Assets().LogContains("Error: \"assets/grid\" is cached as a grid, not a texture"));

    std::shared_ptr<bV_Texture> pTexture = Hub().GetFileTexture("assets/tex/b");
    ASSERT_TRUE(pTexture);
    // A cached texture is not handed out for a font request.
    EXPECT_FALSE(Hub().Get("assets/tex/b", bV_ResKind_Font));
    EXPECT_EQ(Hub().GetFrameTexture("assets/tex/b"), pTexture);  // a texture request takes any texture
}
