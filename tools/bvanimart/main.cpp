// bvanimart: draws the sample game's animation art and writes it under a folder
// (normally the repository's assets/anims):
//
//   bvanimart <output folder>
//
// lantern/: a lantern on a post, its flame flickering over twelve frames of one atlas
//   page (lantern_page.png, lantern_atlas.xml); frames 8 to 11 are the flame bowed by
//   a gust. The animation's functions are written by hand in lantern/lantern.xml.
// bat/: a bat's body and wing (bat_body.png, bat_wing.png) and its flight across the
//   sky as a Flash-style timeline (bat.xml): the wings turn about their roots.
// sailor/: a cut-out sailor (sailor_*.png) and his description (sailor.xml): a torso,
//   a head with a pipe whose smoke is an embedded particle effect, two arms, a hand
//   where a bound object is held, and a scarf that is a mesh fluttering in the wind.
//   "idle" loops; "wave" raises the left arm and waves once.
//
// Shapes are filled with 4 x 4 samples per pixel. Everything is computed, so a run
// gives the same files again.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Colour
{
    float r, g, b, a;
};

// Straight (not premultiplied) RGBA, rows top first.
class Canvas
{
public:
    Canvas(int iWidth, int iHeight) : m_iWidth(iWidth), m_iHeight(iHeight), m_vPixels(iWidth * iHeight) {}

    // Lays the colour over every pixel, by how much of it the shape covers.
    void Fill(const std::function<bool(float, float)>& inside, Colour colour)
    {
        Paint([&](float fX, float fY) {
            int iHits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    iHits += inside(fX + (sx + 0.5f) / 4.0f, fY + (sy + 0.5f) / 4.0f) ? 1 : 0;
            return Colour{colour.r, colour.g, colour.b, colour.a * static_cast<float>(iHits) / 16.0f};
        });
    }

    // Lays a colour of each pixel's own (from its top-left corner) over it.
    void Paint(const std::function<Colour(float, float)>& colourAt)
    {
        for (int y = 0; y < m_iHeight; ++y)
            for (int x = 0; x < m_iWidth; ++x)
                Over(m_vPixels[y * m_iWidth + x], colourAt(static_cast<float>(x), static_cast<float>(y)));
    }

    bool WritePng(const fs::path& path) const
    {
        FILE* pFile = std::fopen(path.c_str(), "wb");
        if (!pFile)
            return false;
        png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop pInfo = pPng ? png_create_info_struct(pPng) : nullptr;
        bool bDone = false;
        if (pInfo && !setjmp(png_jmpbuf(pPng)))
        {
            png_init_io(pPng, pFile);
            png_set_IHDR(pPng, pInfo, m_iWidth, m_iHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(pPng, pInfo);
            std::vector<png_byte> vRow(m_iWidth * 4);
            for (int y = 0; y < m_iHeight; ++y)
            {
                for (int x = 0; x < m_iWidth; ++x)
                {
                    const Colour& c = m_vPixels[y * m_iWidth + x];
                    const float aChannels[4] = {c.r, c.g, c.b, c.a};
                    for (int i = 0; i < 4; ++i)
                        vRow[x * 4 + i] = static_cast<png_byte>(std::lround(std::clamp(aChannels[i], 0.0f, 1.0f) * 255.0f));
                }
                png_write_row(pPng, vRow.data());
            }
            png_write_end(pPng, nullptr);
            bDone = true;
        }
        png_destroy_write_struct(&pPng, pInfo ? &pInfo : nullptr);
        return std::fclose(pFile) == 0 && bDone;
    }

private:
    static void Over(Colour& rBelow, const Colour& above)
    {
        const float fAlpha = above.a + rBelow.a * (1.0f - above.a);
        if (fAlpha <= 0.0f)
            return;
        const auto mix = [&](float fAbove, float fBelow) {
            return (fAbove * above.a + fBelow * rBelow.a * (1.0f - above.a)) / fAlpha;
        };
        rBelow = Colour{mix(above.r, rBelow.r), mix(above.g, rBelow.g), mix(above.b, rBelow.b), fAlpha};
    }

    int m_iWidth;
    int m_iHeight;
    std::vector<Colour> m_vPixels;
};

bool InEllipse(float fX, float fY, float fCx, float fCy, float fRx, float fRy)
{
    const float dx = (fX - fCx) / fRx;
    const float dy = (fY - fCy) / fRy;
    return dx * dx + dy * dy <= 1.0f;
}

bool InRect(float fX, float fY, float fLeft, float fTop, float fRight, float fBottom)
{
    return fX >= fLeft && fX < fRight && fY >= fTop && fY < fBottom;
}

// Even-odd rule over the polygon's corners.
bool InPolygon(float fX, float fY, const std::vector<std::pair<float, float>>& vCorners)
{
    bool bInside = false;
    for (size_t i = 0, j = vCorners.size() - 1; i < vCorners.size(); j = i++)
    {
        const auto [xi, yi] = vCorners[i];
        const auto [xj, yj] = vCorners[j];
        if ((yi > fY) != (yj > fY) && fX < (xj - xi) * (fY - yi) / (yj - yi) + xi)
            bInside = !bInside;
    }
    return bInside;
}

std::string Number(float fValue)
{
    char aText[32];
    std::snprintf(aText, sizeof(aText), "%.3f", static_cast<double>(fValue));
    std::string sText = aText;
    while (sText.back() == '0')
        sText.pop_back();
    if (sText.back() == '.')
        sText.pop_back();
    return sText == "-0" ? "0" : sText;
}

// The lantern: frames of 96 x 160, the post's foot at (48, 156).
constexpr int kLanternW = 96;
constexpr int kLanternH = 160;
// How bright the flame burns in each frame: eight of a calm flicker, then four of a gust.
constexpr float kFlame[] = {1.0f, 0.86f, 0.95f, 0.74f, 0.9f, 1.0f, 0.8f, 0.93f, 0.55f, 0.3f, 0.38f, 0.62f};
constexpr int kLanternFrames = static_cast<int>(std::size(kFlame));

void DrawLantern(Canvas& canvas, int iFrame)
{
    const float fLeft = static_cast<float>(iFrame * kLanternW);
    const float fGlow = kFlame[iFrame];
    const float fLean = iFrame >= 8 ? 3.0f * fGlow : 0.0f; // the gust bows the flame
    const float cx = fLeft + kLanternW / 2.0f;
    const auto in = [&](auto shape) { return [=](float x, float y) { return x >= fLeft && shape(x, y); }; };
    // Halo behind everything.
    canvas.Paint([&](float x, float y) {
        if (x < fLeft || x >= fLeft + kLanternW)
            return Colour{0, 0, 0, 0};
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - 40.0f) / 40.0f;
        const float a = d < 1.0f ? 0.7f * fGlow * (1.0f - d) * (1.0f - d) : 0.0f;
        return Colour{1.0f, 0.8f, 0.45f, a};
    });
    const Colour wood{0.24f, 0.18f, 0.15f, 1.0f};
    const Colour metal{0.16f, 0.16f, 0.2f, 1.0f};
    canvas.Fill(in([=](float x, float y) { return InRect(x, y, cx - 3, 60, cx + 3, 157); }), wood);
    canvas.Fill(in([=](float x, float y) { return InRect(x, y, cx - 9, 153, cx + 9, 158); }), wood);
    // Glass, lit from within.
    canvas.Fill(in([=](float x, float y) { return InRect(x, y, cx - 11, 24, cx + 11, 56); }),
                Colour{1.0f, 0.78f, 0.42f, 0.35f + 0.45f * fGlow});
    // The flame: an outer orange drop and a pale core.
    const float fHeight = 8.0f + 7.0f * fGlow;
    canvas.Fill(in([=](float x, float y) {
                    return InEllipse(x - fLean * (50.0f - y) / fHeight, y, cx, 50.0f - fHeight / 2.0f, 4.5f, fHeight / 2.0f);
                }),
                Colour{1.0f, 0.55f, 0.15f, 1.0f});
    canvas.Fill(in([=](float x, float y) {
                    return InEllipse(x - fLean * (50.0f - y) / fHeight, y, cx, 50.0f - fHeight / 3.0f, 2.2f, fHeight / 3.0f);
                }),
                Colour{1.0f, 0.96f, 0.75f, 1.0f});
    // Frame: cap, bars, base and the ring on top.
    canvas.Fill(in([=](float x, float y) {
                    return InPolygon(x, y, {{cx - 15, 25}, {cx, 12}, {cx + 15, 25}});
                }),
                metal);
    canvas.Fill(in([=](float x, float y) {
                    return InRect(x, y, cx - 13, 22, cx - 10, 58) || InRect(x, y, cx + 10, 22, cx + 13, 58) ||
                           InRect(x, y, cx - 1, 22, cx + 1, 26);
                }),
                metal);
    canvas.Fill(in([=](float x, float y) { return InRect(x, y, cx - 14, 56, cx + 14, 62); }), metal);
    canvas.Fill(in([=](float x, float y) {
                    const float d = std::hypot(x - cx, y - 8.0f);
                    return d <= 5.0f && d >= 2.8f;
                }),
                metal);
}

bool MakeLantern(const fs::path& folder)
{
    Canvas page(kLanternW * kLanternFrames, kLanternH);
    for (int i = 0; i < kLanternFrames; ++i)
        DrawLantern(page, i);
    std::ofstream atlas(folder / "lantern_atlas.xml");
    atlas << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
             "<!-- Made by tools/bvanimart: twelve lantern frames, the origin at the post's foot. -->\n"
             "<frametexture>\n";
    for (int i = 0; i < kLanternFrames; ++i)
        atlas << "  <frame texture=\"lantern_page\" left=\"" << i * kLanternW << "\" top=\"0\" widht=\"" << kLanternW
              << "\" height=\"" << kLanternH << "\" x=\"" << kLanternW / 2 << "\" y=\"156\"/>\n";
    atlas << "</frametexture>\n";
    return page.WritePng(folder / "lantern_page.png") && atlas.good();
}

// The bat: a 36 x 28 body, and a 46 x 26 wing whose root is its top-left corner.
constexpr float kBodyW = 36.0f;
constexpr float kBodyH = 28.0f;
constexpr float kWingW = 46.0f;
constexpr float kWingH = 26.0f;
const Colour kBatColour{0.1f, 0.08f, 0.14f, 1.0f};

bool MakeBatImages(const fs::path& folder)
{
    Canvas body(static_cast<int>(kBodyW), static_cast<int>(kBodyH));
    body.Fill([](float x, float y) { return InEllipse(x, y, 18.0f, 17.0f, 8.0f, 10.0f); }, kBatColour);
    body.Fill([](float x, float y) { return InEllipse(x, y, 18.0f, 8.0f, 6.0f, 5.5f); }, kBatColour);
    body.Fill([](float x, float y) {
        return InPolygon(x, y, {{13.0f, 6.0f}, {12.5f, 0.5f}, {16.5f, 4.0f}}) ||
               InPolygon(x, y, {{23.0f, 6.0f}, {23.5f, 0.5f}, {19.5f, 4.0f}});
    },
              kBatColour);
    body.Fill([](float x, float y) { return InEllipse(x, y, 15.8f, 7.5f, 1.0f, 1.0f) || InEllipse(x, y, 20.2f, 7.5f, 1.0f, 1.0f); },
              Colour{1.0f, 0.85f, 0.4f, 1.0f});
    Canvas wing(static_cast<int>(kWingW), static_cast<int>(kWingH));
    wing.Fill([](float x, float y) {
        return InPolygon(x, y, {{0.0f, 0.0f}, {20.0f, 2.0f}, {45.0f, 3.0f}, {38.0f, 12.0f}, {32.0f, 10.0f},
                                {27.0f, 21.0f}, {20.0f, 15.0f}, {12.0f, 25.0f}, {6.0f, 15.0f}, {0.0f, 12.0f}});
    },
              kBatColour);
    return body.WritePng(folder / "bat_body.png") && wing.WritePng(folder / "bat_wing.png");
}

// The flight: 90 frames at 15 a second, left to right across the sky and past the
// moon, the wings beating every six frames and the body rising as they come down.
bool MakeBatTimeline(const fs::path& folder)
{
    constexpr int kFrames = 90;
    constexpr float kPi = std::numbers::pi_v<float>;
    std::ofstream xml(folder / "bat.xml");
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!-- Made by tools/bvanimart: a bat flying across the sky. The body's entries give only\n"
           "     its position; the wings turn about their roots, the left one mirrored. -->\n"
           "<animation version=\"1\" fps=\"15\" loop=\"1\" loop_frame=\"0\" alp=\"0.95\">\n"
           "  <objects>\n"
           "    <object res=\"bat_wing\" type=\"texture\" w=\"" << kWingW << "\" h=\"" << kWingH << "\" id=\"wing_left\"/>\n"
           "    <object res=\"bat_wing\" type=\"texture\" w=\"" << kWingW << "\" h=\"" << kWingH << "\" id=\"wing_right\"/>\n"
           "    <object res=\"bat_body\" type=\"texture\" w=\"" << kBodyW << "\" h=\"" << kBodyH << "\" id=\"body\"/>\n"
           "  </objects>\n"
           "  <frames>\n";
    for (int f = 0; f < kFrames; ++f)
    {
        const float t = static_cast<float>(f) / kFrames;
        const float fBeat = std::sin(2.0f * kPi * static_cast<float>(f) / 6.0f);
        const float fX = -80.0f + 1180.0f * t;
        const float fY = 200.0f + 40.0f * std::sin(2.0f * kPi * 2.0f * t) + 4.0f * fBeat;
        const float fAngle = 0.6f * fBeat;
        const float c = std::cos(fAngle);
        const float s = std::sin(fAngle);
        xml << "    <frame>\n";
        // The left wing is the right one mirrored about the body's middle.
        xml << "      <object id=\"0\" m00=\"" << Number(-c) << "\" m01=\"" << Number(-s) << "\" m10=\"" << Number(-s)
            << "\" m11=\"" << Number(c) << "\" pos_x=\"" << Number(fX + 13.0f) << "\" pos_y=\"" << Number(fY + 12.0f)
            << "\"/>\n";
        xml << "      <object id=\"1\" m00=\"" << Number(c) << "\" m01=\"" << Number(-s) << "\" m10=\"" << Number(s)
            << "\" m11=\"" << Number(c) << "\" pos_x=\"" << Number(fX + 23.0f) << "\" pos_y=\"" << Number(fY + 12.0f)
            << "\"/>\n";
        xml << "      <object id=\"2\" pos_x=\"" << Number(fX) << "\" pos_y=\"" << Number(fY) << "\"/>\n";
        xml << "    </frame>\n";
    }
    xml << "  </frames>\n</animation>\n";
    return xml.good();
}

// The sailor's parts. Each picture is drawn centred on its sub-object's origin moved
// by the draw offset the description gives it.
constexpr int kTorsoW = 44;
constexpr int kTorsoH = 96;
constexpr int kHeadW = 36;
constexpr int kHeadH = 40;
constexpr int kArmW = 14;
constexpr int kArmH = 44;
constexpr int kScarfW = 48;
constexpr int kScarfH = 12;
const Colour kCoat{0.13f, 0.19f, 0.36f, 1.0f};
const Colour kSkin{0.93f, 0.74f, 0.6f, 1.0f};
const Colour kBeard{0.78f, 0.76f, 0.72f, 1.0f};

bool MakeSailorImages(const fs::path& folder)
{
    Canvas torso(kTorsoW, kTorsoH);
    // Trousers and boots below, the coat above with its buttons.
    torso.Fill([](float x, float y) { return InRect(x, y, 8, 50, 21, 88) || InRect(x, y, 23, 50, 36, 88); },
               Colour{0.35f, 0.3f, 0.26f, 1.0f});
    torso.Fill([](float x, float y) { return InRect(x, y, 6, 86, 21, 96) || InRect(x, y, 23, 86, 38, 96); },
               Colour{0.12f, 0.09f, 0.08f, 1.0f});
    torso.Fill([](float x, float y) { return InPolygon(x, y, {{10, 0}, {34, 0}, {42, 58}, {2, 58}}); }, kCoat);
    torso.Fill([](float x, float y) {
        return InEllipse(x, y, 22, 16, 1.6f, 1.6f) || InEllipse(x, y, 22, 28, 1.6f, 1.6f) ||
               InEllipse(x, y, 22, 40, 1.6f, 1.6f);
    },
               Colour{0.9f, 0.78f, 0.3f, 1.0f});
    Canvas head(kHeadW, kHeadH);
    head.Fill([](float x, float y) { return InEllipse(x, y, 18, 23, 12, 14); }, kSkin);
    head.Fill([](float x, float y) { return InEllipse(x, y, 18, 31, 12, 9) && y > 26; }, kBeard);
    head.Fill([](float x, float y) { return InEllipse(x, y, 13.5f, 20, 1.5f, 1.8f) || InEllipse(x, y, 22.5f, 20, 1.5f, 1.8f); },
              Colour{0.1f, 0.1f, 0.12f, 1.0f});
    head.Fill([](float x, float y) { return InRect(x, y, 5, 6, 31, 13) || InEllipse(x, y, 18, 7, 12, 6); }, kCoat);
    head.Fill([](float x, float y) { return InRect(x, y, 5, 11, 31, 13); }, Colour{0.95f, 0.95f, 0.92f, 1.0f});
    Canvas arm(kArmW, kArmH);
    arm.Fill([](float x, float y) { return InRect(x, y, 1, 0, 13, 34) || InEllipse(x, y, 7, 2, 6, 2); }, kCoat);
    arm.Fill([](float x, float y) { return InEllipse(x, y, 7, 38, 5.5f, 5.5f); }, kSkin);
    Canvas pipe(18, 10);
    pipe.Fill([](float x, float y) { return InRect(x, y, 0, 4, 12, 6) || InRect(x, y, 11, 1, 17, 10); },
              Colour{0.36f, 0.2f, 0.1f, 1.0f});
    // The scarf: red with two pale stripes, its knot at the left edge.
    Canvas scarf(kScarfW, kScarfH);
    scarf.Paint([](float x, float) {
        const bool bStripe = (x >= 14 && x < 18) || (x >= 30 && x < 34);
        return bStripe ? Colour{0.95f, 0.92f, 0.85f, 1.0f} : Colour{0.78f, 0.12f, 0.1f, 1.0f};
    });
    // A soft puff of smoke.
    Canvas smoke(16, 16);
    smoke.Paint([](float x, float y) {
        const float d = std::hypot(x + 0.5f - 8.0f, y + 0.5f - 8.0f) / 8.0f;
        return Colour{0.92f, 0.92f, 0.94f, d < 1.0f ? (1.0f - d) * (1.0f - d) : 0.0f};
    });
    return torso.WritePng(folder / "sailor_torso.png") && head.WritePng(folder / "sailor_head.png") &&
           arm.WritePng(folder / "sailor_arm.png") && pipe.WritePng(folder / "sailor_pipe.png") &&
           scarf.WritePng(folder / "sailor_scarf.png") && smoke.WritePng(folder / "sailor_smoke.png");
}

// One key of a value track.
std::string SailorKey(float fT, float fV, int iMarker = 3)
{
    return "<fr t=\"" + Number(fT) + "\" v=\"" + Number(fV) + "\" i=\"" + std::to_string(iMarker) + "\"/>";
}

std::string SailorTrack(const char* sKind, const std::vector<std::pair<float, float>>& vKeys, int iMarker = 3)
{
    std::string sXml = std::string("      <anim tp=\"") + sKind + "\">";
    for (const auto& [fT, fV] : vKeys)
        sXml += SailorKey(fT, fV, iMarker);
    return sXml + "</anim>\n";
}

// The scarf's mesh: four columns of two vertices from the knot to the tail, which
// flutters leftwards on a wave that runs down it; one key each quarter second.
std::string ScarfTrack(float fDuration)
{
    std::string sXml = "      <anim tp=\"grid\">\n        <triangles>";
    for (int c = 0; c < 3; ++c)
    {
        const int iTop = c * 2;
        sXml += "<tr v0=\"" + std::to_string(iTop) + "\" v1=\"" + std::to_string(iTop + 2) + "\" v2=\"" +
                std::to_string(iTop + 1) + "\"/><tr v0=\"" + std::to_string(iTop + 3) + "\" v1=\"" +
                std::to_string(iTop + 1) + "\" v2=\"" + std::to_string(iTop + 2) + "\"/>";
    }
    sXml += "</triangles>\n";
    constexpr float kPi = std::numbers::pi_v<float>;
    for (float fT = 0.0f; fT <= fDuration + 0.001f; fT += 0.25f)
    {
        sXml += "        <fr t=\"" + Number(fT) + "\" v=\"0\" i=\"0\"><vertexs>";
        for (int c = 0; c < 4; ++c)
        {
            const float fAlong = static_cast<float>(c) / 3.0f;
            const float fLift = 5.0f * fAlong * std::sin(2.0f * kPi * (fT / 0.5f - fAlong));
            for (int r = 0; r < 2; ++r)
                sXml += "<v x=\"" + Number(-fAlong * kScarfW) + "\" y=\"" + Number(r * kScarfH + fLift + 6.0f * fAlong) +
                        "\" tu=\"" + Number(fAlong) + "\" tv=\"" + std::to_string(r) + "\"/>";
        }
        sXml += "</vertexs></fr>\n";
    }
    return sXml + "      </anim>\n";
}

bool MakeSailorDescription(const fs::path& folder)
{
    std::ofstream xml(folder / "sailor.xml");
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!-- Made by tools/bvanimart: a cut-out sailor, his feet at the object's position. -->\n"
           "<animation type=\"complex\" calc_type=\"0\">\n"
           "  <objs>\n"
           "    <obj name=\"torso\" res=\"sailor_torso\" drawoff_y=\"" << -kTorsoH / 2 << "\">\n"
           "      <obj name=\"scarf\" res=\"sailor_scarf\" pos_x=\"-2\" pos_y=\"-90\" drawoff_x=\"" << kScarfW / 2
        << "\" drawoff_y=\"" << kScarfH / 2 << "\"/>\n"
           "      <obj name=\"head\" res=\"sailor_head\" pos_y=\"-90\" drawoff_y=\"" << -kHeadH / 2 << "\">\n"
           "        <obj name=\"pipe\" res=\"sailor_pipe\" pos_x=\"9\" pos_y=\"-10\" drawoff_x=\"9\">\n"
           "          <ps is_particle_free=\"1\" is_ps_process_loop=\"1\"/>\n"
           "        </obj>\n"
           "      </obj>\n"
           "      <obj name=\"arm_left\" res=\"sailor_arm\" pos_x=\"-20\" pos_y=\"-84\" drawoff_y=\"" << kArmH / 2 << "\"/>\n"
           "      <obj name=\"arm_right\" res=\"sailor_arm\" pos_x=\"20\" pos_y=\"-84\" drawoff_y=\"" << kArmH / 2 << "\">\n"
           "        <obj name=\"hand\" res=\"\" pos_y=\"38\" anim_tag=\"hand\"/>\n"
           "      </obj>\n"
           "    </obj>\n"
           "  </objs>\n"
           "  <funcs>\n";
    // The smoke: puffs that rise from the pipe's bowl, drift against the wind, grow and fade.
    const std::string sSmoke =
        "      <ps ps_fr_index=\"0\" type=\"rnd\" ver=\"1.0\" name=\"pipe_smoke\">\n"
        "        <emit name=\"puffs\" playing=\"1\" loop=\"1\" lifetime=\"2\" res=\"sailor_smoke\">\n"
        "          <delta speed=\"3\" scale=\"0.1\"/>\n"
        "          <pos_x><p t=\"0\" v=\"5\"/></pos_x><pos_y><p t=\"0\" v=\"-4\"/></pos_y>\n"
        "          <direction><p t=\"0\" v=\"1.9\"/></direction><spread><p t=\"0\" v=\"0.25\"/></spread>\n"
        "          <part_count><p t=\"0\" v=\"6\"/></part_count>\n"
        "          <part_lifetime delta=\"0.2\"><p t=\"0\" v=\"2.4\"/></part_lifetime>\n"
        "          <particles>\n"
        "            <speed_x><p t=\"0\" v=\"14\"/></speed_x><speed_y><p t=\"0\" v=\"16\"/></speed_y>\n"
        "            <scale_x><p t=\"0\" v=\"0.35\" mf_v=\"0.68\"/><p t=\"1\" v=\"1.35\" mb_v=\"1.02\"/></scale_x>\n"
        "            <scale_y><p t=\"0\" v=\"0.35\" mf_v=\"0.68\"/><p t=\"1\" v=\"1.35\" mb_v=\"1.02\"/></scale_y>\n"
        "            <alpha><p t=\"0\" v=\"0.7\" mf_v=\"0.47\"/><p t=\"1\" v=\"0\" mb_v=\"0.23\"/></alpha>\n"
        "            <color_r><p t=\"0\" v=\"1\"/></color_r><color_g><p t=\"0\" v=\"1\"/></color_g>"
        "<color_b><p t=\"0\" v=\"1\"/></color_b>\n"
        "          </particles>\n"
        "        </emit>\n"
        "      </ps>\n";
    // Idle: breathing, a nodding head, the lantern arm swaying, the scarf fluttering.
    xml << "    <func name=\"idle\" loop=\"1\">\n"
        << "     <obj name=\"torso\">\n" << SailorTrack("scale_y", {{0, 1}, {1, 1.02f}, {2, 1}}) << "     </obj>\n"
        << "     <obj name=\"scarf\">\n" << ScarfTrack(2.0f) << "     </obj>\n"
        << "     <obj name=\"head\">\n" << SailorTrack("angle", {{0, -0.04f}, {1, 0.05f}, {2, -0.04f}}) << "     </obj>\n"
        << "     <obj name=\"pipe\">\n" << sSmoke << SailorTrack("pos_x", {{0, 0}}) << "     </obj>\n"
        << "     <obj name=\"arm_left\">\n" << SailorTrack("angle", {{0, -0.06f}, {1, -0.1f}, {2, -0.06f}}) << "     </obj>\n"
        << "     <obj name=\"arm_right\">\n" << SailorTrack("angle", {{0, 0.35f}, {1, 0.42f}, {2, 0.35f}}) << "     </obj>\n"
        << "     <obj name=\"hand\">\n" << SailorTrack("angle", {{0, -0.35f}, {1, -0.42f}, {2, -0.35f}}) << "     </obj>\n"
        << "    </func>\n";
    // Wave: the left arm goes up, waves twice and comes down; the head turns to look.
    xml << "    <func name=\"wave\" loop=\"0\">\n"
        << "     <obj name=\"torso\">\n" << SailorTrack("scale_y", {{0, 1}, {1.8f, 1}}) << "     </obj>\n"
        << "     <obj name=\"scarf\">\n" << ScarfTrack(1.75f) << "     </obj>\n"
        << "     <obj name=\"head\">\n" << SailorTrack("angle", {{0, 0}, {0.4f, -0.15f}, {1.4f, -0.15f}, {1.8f, 0}}) << "     </obj>\n"
        << "     <obj name=\"pipe\">\n" << SailorTrack("pos_x", {{0, 0}}) << "     </obj>\n"
        << "     <obj name=\"arm_left\">\n"
        << SailorTrack("angle", {{0, -0.06f}, {0.4f, -2.7f}, {0.65f, -2.3f}, {0.9f, -2.8f}, {1.15f, -2.3f}, {1.4f, -2.7f}, {1.8f, -0.06f}})
        << "     </obj>\n"
        << "     <obj name=\"arm_right\">\n" << SailorTrack("angle", {{0, 0.35f}, {1.8f, 0.35f}}) << "     </obj>\n"
        << "     <obj name=\"hand\">\n" << SailorTrack("angle", {{0, -0.35f}, {1.8f, -0.35f}}) << "     </obj>\n"
        << "    </func>\n";
    xml << "  </funcs>\n</animation>\n";
    return xml.good();
}
} // namespace

int main(int iArgs, char** aArgs)
{
    if (iArgs != 2)
    {
        std::fprintf(stderr, "usage: bvanimart <output folder>\n");
        return 2;
    }
    const fs::path root = aArgs[1];
    std::error_code ec;
    fs::create_directories(root / "lantern", ec);
    fs::create_directories(root / "bat", ec);
    fs::create_directories(root / "sailor", ec);
    if (!MakeLantern(root / "lantern") || !MakeBatImages(root / "bat") || !MakeBatTimeline(root / "bat") ||
        !MakeSailorImages(root / "sailor") || !MakeSailorDescription(root / "sailor"))
    {
        std::fprintf(stderr, "bvanimart: cannot write under %s\n", root.c_str());
        return 1;
    }
    return 0;
}
