// The two baking types, "bakecontainer" and "spr_gm", over a renderer that keeps
// what is drawn and where (the screen or a render target), and on the GL device,
// where the baked picture is read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/gpu/gpu_hosts.h"
#include "objects/bG_BakeContainer.h"
#include "objects/bG_SpriteGm.h"
#include "platform/render/RenderTestTextures.h"
#include "platform/render/bV_Render.h"
#include "platform/render/bV_Render_Impl.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "support/Display.h"
#include "support/ScriptedScene.h"
#include "support/TestEngine.h"
#include "support/TextureDrawRecorder.h"

namespace
{
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
// The side of the squares that the device tests bake.
constexpr int kSquareSide = 16;
// Where the device tests draw the unbaked square.
constexpr int kUnbakedX = 264;
const bV_FrameInfo kFrame(1.0f / 60.0f, 1.0f / 60.0f, 0.0f);

// A texture that only has a name, so that a test tells textures apart.
class NamedTexture : public bV_Texture
{
public:
    explicit NamedTexture(const std::string& sName) { SetName(sName); }
    bool Load(const std::string&) override { return true; }
    const std::shared_ptr<bV_DeviceTexture>& GetDeviceTexture(int) const override { return m_pNone; }

private:
    std::shared_ptr<bV_DeviceTexture> m_pNone;
};

// Keeps every texture draw with its state and whether it went into a render target;
// each render target it "makes" is a new named texture ("target1", "target2" ...).
class BakeRecorder : public bV_Render
{
public:
    struct Draw
    {
        std::string sTexture;
        bV_RenderState state;
        bool bIntoTarget = false;
    };

    void DrawTexture(const std::shared_ptr<bV_Texture>& pTexture, const bV_RenderState& rState) override
    {
        m_vDraws.push_back({pTexture ? pTexture->GetName() : "", rState, IsRenderingToTexture()});
    }
    void BeginRenderToTexture(int iWidth, int iHeight) override
    {
        m_vTargetSizes.emplace_back(iWidth, iHeight);
        bV_Render::BeginRenderToTexture(iWidth, iHeight);
    }
    std::shared_ptr<bV_Texture> EndRenderToTexture() override
    {
        bV_Render::EndRenderToTexture();
        if (m_bRefuseTargets)
            return nullptr;
        return std::make_shared<NamedTexture>("target" + std::to_string(m_vTargetSizes.size()));
    }
    void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                        const bV_DrawState&) override
    {
    }

    // The names of the textures drawn, on the screen or into targets.
    std::vector<std::string> Drawn(bool bIntoTarget) const
    {
        std::vector<std::string> vNames;
        for (const Draw& draw : m_vDraws)
            if (draw.bIntoTarget == bIntoTarget)
                vNames.push_back(draw.sTexture);
        return vNames;
    }
    const Draw* Find(const std::string& sTexture, bool bIntoTarget) const
    {
        for (const Draw& draw : m_vDraws)
            if (draw.sTexture == sTexture && draw.bIntoTarget == bIntoTarget)
                return &draw;
        return nullptr;
    }

    std::vector<Draw> m_vDraws;
    std::vector<std::pair<int, int>> m_vTargetSizes;
    bool m_bRefuseTargets = false;
};

// A scene object that draws one texture and is hit inside a 20 x 20 square.
class Patch : public bV_Object
{
public:
    Patch(const std::string& sName, std::shared_ptr<bV_Texture> pTexture)
        : bV_Object(sName), m_pTexture(std::move(pTexture))
    {
        m_inputRect = bV_Rect(-10.0f, -10.0f, 20.0f, 20.0f);
    }
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override { pRender->DrawTexture(m_pTexture, state); }

private:
    std::shared_ptr<bV_Texture> m_pTexture;
};

bV_DataTable Properties(std::initializer_list<std::pair<const char*, int>> ints)
{
    bV_DataTable table;
    for (const auto& [sKey, iValue] : ints)
        table.SetInt(sKey, iValue);
    return table;
}

class BakeTest : public ::testing::Test
{
protected:
    BakeTest()
    {
        m_engine.SetDisplayMode(bV_DisplayMode{false, kScreenWidth, kScreenHeight, ""});
        m_pRender = new BakeRecorder();
        m_engine.UseRender(m_pRender);
        m_engine.CreateRender();
    }

    // A container at (100, 80) in the drawn scene, holding "extra" and then "content" at (5, 6).
    bG_BakeContainer* AddContainer(int iBake)
    {
        auto* pContainer = new bG_BakeContainer();
        pContainer->SetName("container");
        pContainer->SetPos(100.0f, 80.0f, 0.0f);
        pContainer->SetProperties(Properties({{"bake", iBake}}));
        pContainer->AddChild(new Patch("extra", std::make_shared<NamedTexture>("extra")));
        m_pContent = new Patch("content", std::make_shared<NamedTexture>("content"));
        m_pContent->SetPos(5.0f, 6.0f, 0.0f);
        pContainer->AddChild(m_pContent);
        m_scene.Scene().GetOrigin()->AddChild(pContainer);
        return pContainer;
    }

    // One frame: the update, then the drawing; the draws of that frame are kept.
    void Frame()
    {
        m_pRender->m_vDraws.clear();
        m_engine.Update(kFrame);
        m_engine.Render();
    }

    bV_Object* PickAt(float fX, float fY)
    {
        return m_scene.Scene().GetOrigin()->Pick(PointerDownAt(fX, fY), nullptr, bV_RenderState());
    }

    TestEngine m_engine;
    ScriptedScene m_scene;
    BakeRecorder* m_pRender = nullptr;
    Patch* m_pContent = nullptr;
};
} // namespace

TEST_F(BakeTest, ABakingContainerDrawsItsContentUntilBakedThenOnlyThePicture)
{
    bG_BakeContainer* pContainer = AddContainer(1);
    ASSERT_EQ(pContainer->GetContent(), m_pContent) << "the child added last";

    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), (std::vector<std::string>{"extra", "content"})) << "not baked yet";
    // After the scene: the content alone, into a target as large as the screen, its
    // place inside the container kept around the target's middle.
    ASSERT_EQ(m_pRender->m_vTargetSizes, (std::vector<std::pair<int, int>>{{kScreenWidth, kScreenHeight}}));
    EXPECT_EQ(m_pRender->Drawn(true), std::vector<std::string>{"content"});
    const bV_Mat4& baked = m_pRender->Find("content", true)->state.worldMatrix;
    EXPECT_FLOAT_EQ(baked.m[12], kScreenWidth / 2.0f + 5.0f);
    EXPECT_FLOAT_EQ(baked.m[13], kScreenHeight / 2.0f + 6.0f);

    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), std::vector<std::string>{"target1"}) << "only the picture";
    const bV_Mat4& shown = m_pRender->Find("target1", false)->state.worldMatrix;
    EXPECT_FLOAT_EQ(shown.m[12], 100.0f);
    EXPECT_FLOAT_EQ(shown.m[13], 80.0f);
    EXPECT_EQ(m_pRender->m_vTargetSizes.size(), 1u) << "baked once";
    // A baking container's children take no pointer input.
    EXPECT_EQ(PickAt(105.0f, 86.0f), nullptr);
}

// The content is drawn once, in its place among the children: drawing it once more
// would make every translucent pixel of it more opaque than it is.
TEST_F(BakeTest, WithoutBakingTheContentIsDrawnOnceInItsPlaceAndTakesInput)
{
    AddContainer(0);
    for (int i = 0; i < 2; ++i)
    {
        Frame();
        EXPECT_EQ(m_pRender->Drawn(false), (std::vector<std::string>{"extra", "content"}));
    }
    EXPECT_TRUE(m_pRender->m_vTargetSizes.empty());
    EXPECT_EQ(PickAt(105.0f, 86.0f), m_pContent);
}

TEST_F(BakeTest, ADeviceResetOrClearingThePictureBakesAgainAfterTheNextFrame)
{
    bG_BakeContainer* pContainer = AddContainer(1);
    Frame();
    Frame();
    ASSERT_EQ(m_pRender->Drawn(false), std::vector<std::string>{"target1"});

    // A reset loses render targets: the content is drawn again, then baked anew.
    m_engine.OnDeviceReset();
    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), (std::vector<std::string>{"extra", "content"}));
    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), std::vector<std::string>{"target2"});

    // A cleared picture: the content stands in for it (once) until it is baked again.
    pContainer->SetProperties(Properties({{"clear_bake", 1}}));
    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), std::vector<std::string>{"content"});
    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), std::vector<std::string>{"target3"});

    // Baking turned off: the children are drawn and picked again from the next update.
    pContainer->SetProperties(Properties({{"bake", 0}}));
    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), (std::vector<std::string>{"extra", "content"}));
    EXPECT_EQ(PickAt(105.0f, 86.0f), m_pContent);
}

// A module's objects wait in storage until a script attaches them: a container there
// has nothing drawn to bake, so it bakes once it is in the scene.
TEST_F(BakeTest, AContainerParkedInStorageBakesOnlyOnceItIsInTheScene)
{
    bG_BakeContainer* pContainer = AddContainer(1);
    m_scene.Scene().GetStorage()->AddChild(pContainer);
    Frame();
    Frame();
    EXPECT_TRUE(m_pRender->m_vTargetSizes.empty());

    m_scene.Scene().GetOrigin()->AddChild(pContainer);
    Frame();
    EXPECT_EQ(m_pRender->Drawn(true), std::vector<std::string>{"content"});
    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), std::vector<std::string>{"target1"});
}

TEST_F(BakeTest, ARefusedRenderTargetLeavesTheContentDrawnAndIsTriedAgain)
{
    m_pRender->m_bRefuseTargets = true;
    AddContainer(1);
    Frame();
    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), (std::vector<std::string>{"extra", "content"}));
    EXPECT_EQ(m_pRender->m_vTargetSizes.size(), 2u);
}

TEST_F(BakeTest, TheContentIsTheChildAddedLastAndLeavesOnlyWithIt)
{
    bG_BakeContainer* pContainer = AddContainer(0);
    delete pContainer->RemoveChildByName("extra", false);
    EXPECT_EQ(pContainer->GetContent(), m_pContent) << "another child leaving keeps the content";
    pContainer->AddChild(pContainer); // refused: it does not become its own content
    EXPECT_EQ(pContainer->GetContent(), m_pContent);

    bV_DataTable full;
    pContainer->GetProperties(full, true);
    int iBake = -1;
    EXPECT_TRUE(full.GetInt("bake", iBake));
    EXPECT_EQ(iBake, 0);
    EXPECT_TRUE(full.Get("bake_draw_width")) << "the content's drawn size";
    bV_DataTable brief;
    pContainer->GetProperties(brief, false);
    EXPECT_FALSE(brief.Get("bake_draw_width"));

    delete m_pContent;
    EXPECT_EQ(pContainer->GetContent(), nullptr);
    bV_DataTable empty;
    pContainer->GetProperties(empty, true);
    EXPECT_FALSE(empty.Get("bake_draw_width"));
}

// The sprite is baked upright, unscaled and in its own frame, with its children
// around it; its place, scale and angle come back and apply to the picture.
TEST_F(BakeTest, ASpriteBakesItselfAndItsChildrenUprightInItsFrame)
{
    auto* pSprite = new bG_SpriteGm();
    pSprite->SetName("sprite");
    pSprite->SetTexture(std::make_shared<NamedTexture>("sprite"));
    pSprite->SetFrame(2);
    pSprite->SetPos(50.0f, 60.0f, 3.0f);
    pSprite->SetScale(2.0f, 2.0f);
    pSprite->SetAngle(30.0f);
    auto* pChild = new Patch("child", std::make_shared<NamedTexture>("child"));
    pChild->SetPos(10.0f, 0.0f, 0.0f);
    pSprite->AddChild(pChild);
    pSprite->SetProperties(Properties({{"bake", 1}}));
    m_scene.Scene().GetOrigin()->AddChild(pSprite);

    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), (std::vector<std::string>{"sprite", "child"}));
    ASSERT_EQ(m_pRender->Drawn(true), (std::vector<std::string>{"sprite", "child"}));
    const BakeRecorder::Draw& sprite = *m_pRender->Find("sprite", true);
    EXPECT_EQ(sprite.state.frame, 2);
    EXPECT_TRUE(sprite.state.worldMatrix == bV_Mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 160, 120, 0, 1));
    const bV_Mat4& child = m_pRender->Find("child", true)->state.worldMatrix;
    EXPECT_FLOAT_EQ(child.m[12], 170.0f);
    EXPECT_FLOAT_EQ(child.m[13], 120.0f);
    EXPECT_FLOAT_EQ(pSprite->GetPosX(), 50.0f);
    EXPECT_FLOAT_EQ(pSprite->GetPosZ(), 3.0f);
    EXPECT_FLOAT_EQ(pSprite->GetScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(pSprite->GetAngle(), 30.0f);

    Frame();
    ASSERT_EQ(m_pRender->Drawn(false), std::vector<std::string>{"target1"});
    EXPECT_TRUE(m_pRender->Find("target1", false)->state.worldMatrix == pSprite->GetWorldMatrix());

    m_engine.OnDeviceReset();
    Frame();
    EXPECT_EQ(m_pRender->Drawn(false), (std::vector<std::string>{"sprite", "child"}));
    EXPECT_EQ(m_pRender->Drawn(true), (std::vector<std::string>{"sprite", "child"}));
}

// The GL renderer, keeping the last texture it was asked to draw on the screen.
class ScreenSpy : public bV_Render_Impl
{
public:
    using bV_Render_Impl::bV_Render_Impl;
    void DrawTexture(const std::shared_ptr<bV_Texture>& pTexture, const bV_RenderState& rState) override
    {
        if (!IsRenderingToTexture())
            m_pLastOnScreen = pTexture;
        bV_Render_Impl::DrawTexture(pTexture, rState);
    }
    std::shared_ptr<bV_Texture> m_pLastOnScreen;
};

// On the GL device: the picture is a render target holding the content's pixels,
// drawn where the container is; a device reset loses it and the next frame bakes a
// new one.
TEST(BakeOnDevice, BakesIntoARenderTargetAndAgainAfterADeviceReset)
{
    BV_SKIP_WITHOUT_DISPLAY();
    gputest::DeviceHost host = gputest::MakeHost(gputest::Backend::Gl, kScreenWidth, kScreenHeight);
    ASSERT_TRUE(host.pDevice);
    SetTextureDevice(host.pDevice.get());
    const auto pixelOf = [&host](const bvhost::gpu::Texture* pTarget, int iX, int iY) -> uint32_t {
        const int iWidth = pTarget ? pTarget->GetWidth() : kScreenWidth;
        const int iHeight = pTarget ? pTarget->GetHeight() : kScreenHeight;
        std::unique_ptr<bvhost::gpu::Surface> pSurface;
        if (host.pDevice->CreateOffscreenSurface(iWidth, iHeight, pSurface) != bvhost::gpu::Result::Ok ||
            host.pDevice->GetRenderTargetData(pTarget, *pSurface) != bvhost::gpu::Result::Ok)
            return 0xDEADBEEF;
        return pSurface->GetPixel(iX, iY);
    };
    {
        TestEngine engine;
        engine.SetDisplayMode(bV_DisplayMode{false, kScreenWidth, kScreenHeight, ""});
        auto* pRender = new ScreenSpy(host.pDevice.get());
        pRender->Init(kScreenWidth, kScreenHeight);
        engine.UseRender(pRender);
        engine.CreateRender();
        ScriptedScene scene;

        auto* pContainer = new bG_BakeContainer();
        pContainer->SetPos(60.0f, 50.0f, 0.0f);
        pContainer->SetProperties(Properties({{"bake", 1}}));
        const std::shared_ptr<bV_Texture> pRed = MakeColourTexture(8, 8, 0, 0, 1);
        pContainer->AddChild(new Patch("red", pRed));
        scene.Scene().GetOrigin()->AddChild(pContainer);

        for (const char* pWhen : {"first baked", "baked again after a device reset"})
        {
            engine.Render();
            engine.Render();
            const std::shared_ptr<bV_Texture> pPicture = pRender->m_pLastOnScreen;
            ASSERT_TRUE(pPicture && pPicture != pRed) << pWhen << ": the picture is drawn, not the content";
            ASSERT_TRUE(pPicture->GetDeviceTexture(0)) << pWhen;
            const bvhost::gpu::Texture* pTarget = pPicture->GetDeviceTexture(0).get();
            EXPECT_EQ(pTarget->GetWidth(), kScreenWidth);
            EXPECT_EQ(pixelOf(pTarget, 160, 120), 0xFFFF0000u) << pWhen << ": the content in the middle";
            EXPECT_EQ(pixelOf(pTarget, 170, 120), 0x00000000u) << pWhen << ": transparent around it";
            EXPECT_EQ(pixelOf(nullptr, 60, 50), 0xFFFF0000u) << pWhen << ": on the screen where the container is";
            EXPECT_EQ(pixelOf(nullptr, 70, 50) & 0xFFFFFFu, 0u) << pWhen;

            // What the platform does before it resets the device, then tells the listeners.
            bV_Render_Impl::ReleaseAllRenderTargets();
            EXPECT_FALSE(pPicture->GetDeviceTexture(0));
            engine.OnDeviceReset();
        }
    }
    SetTextureDevice(nullptr);
}

// The GL renderer of a test engine on the device, over a screen-wide background.
class BakedAndUnbakedScene
{
public:
    explicit BakedAndUnbakedScene(bvhost::gpu::Device* pDevice) : m_pDevice(pDevice)
    {
        m_engine.SetDisplayMode(bV_DisplayMode{false, kScreenWidth, kScreenHeight, ""});
        auto* pRender = new bV_Render_Impl(pDevice);
        pRender->Init(kScreenWidth, kScreenHeight);
        m_engine.UseRender(pRender);
        m_engine.CreateRender();
        auto* pBackground = new Patch("background", MakeColourTexture(kScreenWidth, kScreenHeight, 0.8f, 0.4f, 0.2f));
        pBackground->SetPos(kScreenWidth / 2.0f, kScreenHeight / 2.0f, 0.0f);
        Origin()->AddChild(pBackground);
    }

    bV_Object* Origin() { return m_scene.Scene().GetOrigin(); }

    // Three frames: the first bakes, the later ones draw the picture.
    void Run()
    {
        for (int i = 0; i < 3; ++i)
        {
            m_engine.Update(kFrame);
            m_engine.Render();
        }
    }

    // How far the baked square around (80, 120) is from the unbaked one around
    // (kUnbakedX, 120), over all their pixels and channels. The unbaked one lies outside
    // the screen-sized picture a container bakes into, which multiplies what it covers
    // by black where it holds nothing, in blend mode 4.
    struct Difference
    {
        int iPixels = 0;  // pixels with a channel apart
        int iLargest = 0; // steps of 1/255 in the channel furthest apart
        std::string sFirst;
    };
    Difference Compare() const
    {
        Difference difference;
        std::unique_ptr<bvhost::gpu::Surface> pSurface;
        if (m_pDevice->CreateOffscreenSurface(kScreenWidth, kScreenHeight, pSurface) != bvhost::gpu::Result::Ok ||
            m_pDevice->GetRenderTargetData(nullptr, *pSurface) != bvhost::gpu::Result::Ok)
            return {kSquareSide * kSquareSide, 255, "the screen could not be read"};
        for (int iY = 120 - kSquareSide / 2; iY < 120 + kSquareSide / 2; ++iY)
            for (int iX = -kSquareSide / 2; iX < kSquareSide / 2; ++iX)
            {
                const uint32_t uBaked = pSurface->GetPixel(80 + iX, iY);
                const uint32_t uUnbaked = pSurface->GetPixel(kUnbakedX + iX, iY);
                int iApart = 0;
                for (int iShift : {16, 8, 0})
                    iApart = std::max(iApart, std::abs(static_cast<int>((uBaked >> iShift) & 0xFF) -
                                                       static_cast<int>((uUnbaked >> iShift) & 0xFF)));
                if (iApart == 0)
                    continue;
                if (difference.iPixels++ == 0)
                {
                    std::ostringstream first;
                    first << std::hex << "baked " << uBaked << ", unbaked " << uUnbaked;
                    difference.sFirst = first.str();
                }
                difference.iLargest = std::max(difference.iLargest, iApart);
            }
        return difference;
    }

    void ExpectTheSame(int iTolerance) const
    {
        const Difference difference = Compare();
        EXPECT_LE(difference.iLargest, iTolerance)
            << difference.iPixels << " pixels apart, the first: " << difference.sFirst;
    }

private:
    bvhost::gpu::Device* m_pDevice;
    TestEngine m_engine;
    ScriptedScene m_scene;
};

bV_DataTable Look(float fAlpha, float fR = 1.0f, float fG = 1.0f, float fB = 1.0f, int iBlendMode = 0)
{
    bV_DataTable table;
    table.SetFloat("alp", fAlpha);
    table.SetFloat("color_r", fR);
    table.SetFloat("color_g", fG);
    table.SetFloat("color_b", fB);
    table.SetInt("blendmode", iBlendMode);
    return table;
}

// Translucent content baked into a picture looks as it does drawn straight onto the
// screen, and the picture takes the baking object's blend mode, colour (above 1 too)
// and alpha as the content itself would: over the same background, the two show the
// same pixels.
TEST(BakeOnDevice, TranslucentContentLooksTheSameBakedAndUnbaked)
{
    BV_SKIP_WITHOUT_DISPLAY();
    gputest::DeviceHost host = gputest::MakeHost(gputest::Backend::Gl, kScreenWidth, kScreenHeight);
    ASSERT_TRUE(host.pDevice);
    SetTextureDevice(host.pDevice.get());
    struct Layer
    {
        float fB, fG, fR;
        float fAlpha;
    };
    struct Case
    {
        const char* pWhat;
        float fContentAlpha;   // the content object's own alpha, over its layers'
        std::vector<Layer> vLayers;
        float fContainerAlpha; // the baking container's, and the unbaked content's parent's
    };
    const std::vector<Case> vCases = {
        {"red at half alpha", 1.0f, {{0, 0, 1, 0.5f}}, 1.0f},
        {"red at half alpha over opaque green", 1.0f, {{0, 1, 0, 1.0f}, {0, 0, 1, 0.5f}}, 1.0f},
        {"two translucent layers", 1.0f, {{0, 1, 0, 0.4f}, {0, 0, 1, 0.5f}}, 1.0f},
        {"a translucent layer in translucent content", 0.5f, {{1, 1, 0, 0.6f}}, 1.0f},
        {"a translucent layer in a fading container", 1.0f, {{0, 0, 1, 0.6f}}, 0.5f},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.pWhat);
        BakedAndUnbakedScene scene(host.pDevice.get());
        const auto makeContent = [&c]() {
            auto* pContent = new bV_Object("content");
            pContent->SetProperties(Look(c.fContentAlpha));
            for (const Layer& layer : c.vLayers)
            {
                auto* pLayer = new Patch("layer", MakeColourTexture(16, 16, layer.fB, layer.fG, layer.fR));
                pLayer->SetProperties(Look(layer.fAlpha));
                pContent->AddChild(pLayer);
            }
            return pContent;
        };
        auto* pContainer = new bG_BakeContainer();
        pContainer->SetPos(80.0f, 120.0f, 0.0f);
        pContainer->SetProperties(Properties({{"bake", 1}}));
        pContainer->SetProperties(Look(c.fContainerAlpha));
        pContainer->AddChild(makeContent());
        scene.Origin()->AddChild(pContainer);
        auto* pUnbaked = new bV_Object("unbaked");
        pUnbaked->SetPos(kUnbakedX, 120.0f, 0.0f);
        pUnbaked->SetProperties(Look(c.fContainerAlpha));
        pUnbaked->AddChild(makeContent());
        scene.Origin()->AddChild(pUnbaked);
        scene.Run();
        // The picture holds translucent colour in 8 bits, multiplied by its alpha: one
        // step of rounding apart at most.
        scene.ExpectTheSame(1);
    }

    // The baking object drawn in every blend mode with a colour and an alpha over opaque
    // content of a different colour in every pixel, compared pixel by pixel.
    struct Colour
    {
        const char* pWhat;
        float fR, fG, fB, fAlpha;
    };
    const Colour aColours[] = {
        {"a colour above 1 at half alpha", 1.5f, 1.0f, 1.2f, 0.5f},
        {"a grey translucent item", 0.6f, 0.6f, 0.6f, 0.6f},
        {"a coloured translucent item", 1.0f, 0.6f, 0.4f, 0.6f},
        {"a faint colour above 1", 1.3f, 0.4f, 2.0f, 0.05f},
    };
    for (const char* pBaker : {"bakecontainer", "spr_gm"})
        for (int iBlendMode = 0; iBlendMode <= 4; ++iBlendMode)
            for (const Colour& colour : aColours)
            {
                SCOPED_TRACE(std::string(pBaker) + " in blend mode " + std::to_string(iBlendMode) + ", " +
                             colour.pWhat);
                BakedAndUnbakedScene scene(host.pDevice.get());
                const bV_DataTable look = Look(colour.fAlpha, colour.fR, colour.fG, colour.fB, iBlendMode);
                // Opaque, a different colour in every pixel.
                std::vector<uint32_t> vPixels;
                for (int iY = 0; iY < kSquareSide; ++iY)
                    for (int iX = 0; iX < kSquareSide; ++iX)
                        vPixels.push_back(0xFF000000u | uint32_t(iX * 17) << 16 | uint32_t(iY * 17) << 8 |
                                          uint32_t((iX * 37 + iY * 59 + 11) & 0xFF));
                const std::shared_ptr<bV_Texture> pSquare = MakePixelTexture(vPixels, kSquareSide, kSquareSide);
                if (std::string(pBaker) == "bakecontainer")
                {
                    auto* pContainer = new bG_BakeContainer();
                    pContainer->SetPos(80.0f, 120.0f, 0.0f);
                    pContainer->SetProperties(look);
                    pContainer->SetProperties(Properties({{"bake", 1}}));
                    pContainer->AddChild(new Patch("square", pSquare));
                    scene.Origin()->AddChild(pContainer);
                    // Unbaked: the square itself in the blend mode, under the colour and alpha.
                    auto* pParent = new bV_Object("unbaked");
                    pParent->SetPos(kUnbakedX, 120.0f, 0.0f);
                    pParent->SetProperties(Look(colour.fAlpha, colour.fR, colour.fG, colour.fB));
                    auto* pSquareItself = new Patch("square", pSquare);
                    pSquareItself->SetProperties(Properties({{"blendmode", iBlendMode}}));
                    pParent->AddChild(pSquareItself);
                    scene.Origin()->AddChild(pParent);
                }
                else
                {
                    for (const auto& [fX, iBake] : {std::pair{80.0f, 1}, std::pair{float(kUnbakedX), 0}})
                    {
                        auto* pSprite = new bG_SpriteGm();
                        pSprite->SetTexture(pSquare);
                        pSprite->SetPos(fX, 120.0f, 0.0f);
                        pSprite->SetProperties(look);
                        pSprite->SetProperties(Properties({{"bake", iBake}}));
                        scene.Origin()->AddChild(pSprite);
                    }
                }
                scene.Run();
                // Where the blend weighs the picture by its alpha (modes 0 to 2), the picture's
                // colour, already multiplied by its alpha, is rounded to 8 bits before it is
                // blended, where the unbaked item's plain colour is: one step apart at most.
                // Measured: 66 to 90 of the 256 pixels of these items (26 to 35 %), the grey
                // and the coloured alike; modes 3 and 4 divide the alpha out again: exact.
                scene.ExpectTheSame(iBlendMode <= 2 && colour.fAlpha < 1.0f ? 1 : 0);
            }
    SetTextureDevice(nullptr);
}
