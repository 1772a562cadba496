// The sprite scene, through the whole engine: a 1024 x 768 window, the main loop
// without its frame limiter, the renderer and the GL device (which never waits for
// the display). N sprites of one S x S texture move across the window and bounce
// off its edges; the program prints the frames per second it reached, so the figure
// can be set beside another engine's for the same scene.
//
//     sprite_bench [N = 10000] [S = 64] [seconds = 5]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/math/bV_RenderState.h"
#include "platform/engine/bV_Application.h"
#include "platform/render/bV_Render.h"
#include "platform/texture/bV_GeneratedTexture.h"
#include "platform/window/Brimvault_Impl.h"

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Every frame moves the sprites by the same step, however fast the frames come.
constexpr float kFrameStep = 1.0f / 60.0f;

using Clock = std::chrono::steady_clock;

struct Sprite
{
    float fX, fY;   // centre, pixels
    float fVx, fVy; // pixels per second
};

// A disc on a transparent square, so blending has real work.
std::vector<uint32_t> MakeDiscPixels(int iSide)
{
    std::vector<uint32_t> vPixels(static_cast<size_t>(iSide) * iSide);
    const float fRadius = iSide / 2.0f;
    for (int y = 0; y < iSide; ++y)
        for (int x = 0; x < iSide; ++x)
        {
            const float fDx = x + 0.5f - fRadius;
            const float fDy = y + 0.5f - fRadius;
            const bool bInside = fDx * fDx + fDy * fDy <= fRadius * fRadius || iSide <= 2;
            vPixels[static_cast<size_t>(y) * iSide + x] = bInside ? 0xFF40A0F0u : 0x00000000u;
        }
    return vPixels;
}

class SpriteScene : public bV_Application
{
public:
    SpriteScene(int iCount, int iSide, double dSeconds) : m_iSide(iSide), m_dSeconds(dSeconds)
    {
        std::mt19937 random(12345);
        std::uniform_real_distribution<float> x(0.0f, kWidth), y(0.0f, kHeight), speed(-200.0f, 200.0f);
        m_vSprites.resize(static_cast<size_t>(iCount));
        for (Sprite& rSprite : m_vSprites)
            rSprite = {x(random), y(random), speed(random), speed(random)};
    }

    bV_DisplayMode GetDisplayMode() override { return {false, kWidth, kHeight, "Brimvault sprite bench"}; }

    void AfterInit() override
    {
        std::shared_ptr<bV_GeneratedTexture> pTexture(CreateGeneratedTexture());
        if (pTexture->CreateFromPixels(MakeDiscPixels(m_iSide).data(), m_iSide, m_iSide))
            m_pTexture = pTexture;
        m_bMadeTexture = m_pTexture != nullptr;
    }

    void BeforeShutdown() override { m_pTexture.reset(); }

    void AfterProcess(const bV_FrameInfo& frameInfo) override
    {
        for (Sprite& rSprite : m_vSprites)
            Move(rSprite, frameInfo.dt);
    }

    bool BeforeDraw(bV_Render* pRender) override
    {
        bV_RenderState state;
        for (const Sprite& rSprite : m_vSprites)
        {
            state.worldMatrix.Compose(rSprite.fX, rSprite.fY, 0.0f, 1.0f, 1.0f);
            pRender->DrawTexture(m_pTexture, state);
        }
        return true;
    }

    // The frames are counted from the first one drawn, so start-up is left out.
    void AfterDraw(bV_Render* /*pRender*/) override
    {
        const Clock::time_point now = Clock::now();
        if (m_iFrames++ == 0)
            m_start = now;
        m_dElapsed = std::chrono::duration<double>(now - m_start).count();
        if (m_dElapsed >= m_dSeconds)
            Brimvault::GetEngine()->Quit();
    }

    bool MadeTexture() const { return m_bMadeTexture; }
    // Frames after the first, over the time since it.
    double FramesPerSecond() const { return m_dElapsed > 0.0 ? (m_iFrames - 1) / m_dElapsed : 0.0; }
    int GetFrames() const { return m_iFrames; }
    double GetElapsed() const { return m_dElapsed; }

private:
    static void Move(Sprite& rSprite, float fDt)
    {
        rSprite.fX += rSprite.fVx * fDt;
        rSprite.fY += rSprite.fVy * fDt;
        if (rSprite.fX < 0.0f || rSprite.fX > kWidth)
            rSprite.fVx = -rSprite.fVx;
        if (rSprite.fY < 0.0f || rSprite.fY > kHeight)
            rSprite.fVy = -rSprite.fVy;
    }

    int m_iSide;
    double m_dSeconds;
    std::vector<Sprite> m_vSprites;
    std::shared_ptr<bV_Texture> m_pTexture;
    bool m_bMadeTexture = false;
    Clock::time_point m_start;
    int m_iFrames = 0;
    double m_dElapsed = 0.0;
};

// A positive whole number from the argument, or the default when it is absent.
bool ReadCount(int iArgc, char** ppArgv, int iIndex, long lDefault, long& rValue)
{
    rValue = lDefault;
    if (iArgc <= iIndex)
        return true;
    char* pEnd = nullptr;
    rValue = std::strtol(ppArgv[iIndex], &pEnd, 10);
    return *pEnd == '\0' && rValue > 0;
}
} // namespace

int main(int iArgc, char** ppArgv)
{
    long lCount = 0, lSide = 0, lSeconds = 0;
    if (iArgc > 4 || !ReadCount(iArgc, ppArgv, 1, 10000, lCount) || !ReadCount(iArgc, ppArgv, 2, 64, lSide) ||
        !ReadCount(iArgc, ppArgv, 3, 5, lSeconds) || lSide > 4096)
    {
        std::fprintf(stderr, "usage: sprite_bench [sprites = 10000] [side in pixels = 64] [seconds = 5]\n");
        return 2;
    }

    SpriteScene scene(static_cast<int>(lCount), static_cast<int>(lSide), static_cast<double>(lSeconds));
    {
        Brimvault_Impl engine;
        engine.SetTargetFPS(std::numeric_limits<float>::infinity()); // no frame limit
        engine.SetFixedDT(kFrameStep);
        engine.Run(&scene);
    }
    if (!scene.MadeTexture() || scene.GetFrames() < 2)
    {
        std::fprintf(stderr, "sprite_bench: nothing was drawn (is there a display?)\n");
        return 1;
    }
    std::printf("sprites %ld, side %ld: %.1f frames per second (%d frames in %.2f s)\n", lCount, lSide,
                scene.FramesPerSecond(), scene.GetFrames(), scene.GetElapsed());
    return 0;
}
