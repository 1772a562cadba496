// The "partsys" object: which file it loads and what it does with a damaged one, its
// properties, and drawing the curve-driven kind through the renderer (textures from
// the resource hub, masks, free systems).

#include "effects/particles/bV_ParticleSystem.h"

#include <gtest/gtest.h>

#include <memory>

#include "effects/particles/PrstWriter.h"
#include "effects/particles/RndXml.h"
#include "platform/render/bV_Render.h"
#include "platform/texture/bV_Texture.h"
#include "support/ImageFiles.h"
#include "support/TextureDevice.h"

namespace
{
// Keeps what each DrawVertexList call was given.
class DrawRecorder : public bV_Render
{
public:
    // The texture pointer, a copy of the vertex floats and the render state are kept, so a test
    // can read them after the vertex list they came from is gone.
    struct Call
    {
        std::shared_ptr<bV_Texture> pTexture;
        std::vector<float> vVertices;
        bV_RenderState state;
    };

    void DrawVertexList(const std::shared_ptr<bV_Texture>& pTexture, const bV_VertexList& rVertices,
                        const bV_RenderState& rState) override
    {
        m_vCalls.push_back({pTexture, rVertices.m_vVertices, rState});
    }
    // Lines and indexed primitives are ignored, so m_vCalls holds only quad draws made through
    // DrawVertexList.
    void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                        const bV_DrawState&) override
    {
    }

    std::vector<Call> m_vCalls;
};

// An XML declaration, then a "ps" root with the given attributes around the given emitter
// elements. Empty emitters give a valid file with no emitters.
std::string PsXml(const std::string& sRootAttributes, const std::string& sEmitters)
{
    return "<?xml version='1.0'?>\n<ps " + sRootAttributes + ">" + sEmitters + "</ps>";
}

// One emitter that makes one standing particle at (10, 0), drawn with the texture "spark".
std::string StandingParticle(const std::string& sExtra = "")
{
    // sExtra is appended to the emitter's attributes, so a caller can add settings without
    // rewriting the particle's constants.
    return Emit("name='one' playing='1' lifetime='1' res='spark' blendmode='2' " + sExtra,
                Const("part_count", 1) + Const("part_lifetime", 10) + Const("pos_x", 10), Visible());
}

// A binary file with the given name and one default emitter. The tests write it with PrstWriter,
// so they can tell by name which file was loaded.
PrstFile NamedPrst(const std::string& sName)
{
    PrstFile file;
    file.name = sName;
    file.emitters = {PrstEmitter{}};
    return file;
}

class ParticleSystemTest : public ::testing::Test
{
protected:
    ParticleSystemTest()
    {
        // An 8 x 4 opaque picture for the particles.
        m_env.Assets().WriteAsset("assets/fx/spark.png",
                                  EncodePngFromBgra(8, 4, MakeBgra(8, 4, [](int, int) { return 0xFFFFFFFFu; })));
    }

    void Write(const std::string& sPath, const std::string& sText) { m_env.Assets().WriteAsset(sPath, sText); }
    void Write(const std::string& sPath, const std::vector<uint8_t>& vBytes)
    {
        m_env.Assets().WriteAsset(sPath, vBytes);
    }

    // Only "res" is set. The tests read GetImpl right after this call, so applying the properties
    // is what loads the effect, while textures wait for LoadGraphic.
    std::unique_ptr<bV_ParticleSystem> Load(const std::string& sRes)
    {
        auto pSystem = std::make_unique<bV_ParticleSystem>();
        bV_DataTable properties;
        properties.SetString("res", sRes);
        pSystem->SetProperties(properties);
        return pSystem;
    }

    // Null when there is no impl or when the impl is of another kind.
    static Rnd* Curves(bV_ParticleSystem& system) { return dynamic_cast<Rnd*>(system.GetImpl()); }

    // One update with a step and a real time of kDt each.
    static void Frame(bV_ParticleSystem& system) { system.Update(bV_FrameInfo(kDt, kDt, 0.0f)); }

    TextureDevice m_env;
};
} // namespace

TEST_F(ParticleSystemTest, TheBinaryFileWinsOverTheXmlFile)
{
    // The same path exists as both .prst and .xml, and the name "binary" shows which file was
    // read.
    Write("assets/fx/both.prst", PrstWriter::Write(NamedPrst("binary")));
    Write("assets/fx/both.xml", PsXml("type='rnd' name='xml'", ""));
    Write("assets/fx/xml.xml", PsXml("type='rnd' name='xml'", ""));
    auto pBoth = Load("assets/fx/both");
    ASSERT_NE(Curves(*pBoth), nullptr);
    EXPECT_EQ(Curves(*pBoth)->GetName(), "binary");
    EXPECT_EQ(pBoth->GetTypeName(), "partsys");
    auto pXml = Load("assets/fx/xml");
    ASSERT_NE(Curves(*pXml), nullptr);
    EXPECT_EQ(Curves(*pXml)->GetName(), "xml");
    // An XML effect with no emitters still loads and counts as playing.
    EXPECT_TRUE(pXml->GetImpl()->IsPlaying());
    EXPECT_FALSE(m_env.Assets().LogContains("Error"));
}

TEST_F(ParticleSystemTest, ABadFileLeavesAnEmptySystemAndALoggedError)
{
    PrstFile complex = NamedPrst("c");
    complex.tag = "complex";
    // The stream ends in the emitter's preprocess_time: the two end markers, the blend
    // mode's id and value, and two bytes of the float are cut off.
    std::vector<uint8_t> vCut = PrstWriter::Write(NamedPrst("cut"));
    // Cutting six bytes ends the stream inside the emitter's preprocess_time field, as the comment
    // above describes.
    vCut.resize(vCut.size() - 6);
    std::vector<uint8_t> vNoVersion = PrstWriter::Write(NamedPrst("v"));
    // Zeroing the first byte makes the file report "has no kind tag".
    vNoVersion[0] = 0;
    Write("assets/fx/complex.prst", PrstWriter::Write(complex));
    Write("assets/fx/cut.prst", vCut);
    Write("assets/fx/noversion.prst", vNoVersion);
    // Each broken .prst has a valid .xml beside it, yet the cases expect the .prst error and no
    // impl. A .prst that is present is used even when it is bad, and the loader does not fall back
    // to the XML.
    for (const char* sName : {"complex", "cut", "noversion"})
        Write(std::string("assets/fx/") + sName + ".xml", PsXml("type='rnd'", ""));
    // The emit element is never closed, so the XML does not parse.
    Write("assets/fx/broken.xml", "<ps type='rnd'><emit></ps>");
    Write("assets/fx/noroot.xml", "<particles type='rnd'/>");
    // Type names are matched by exact case, so "Rnd" is logged as an unknown type.
    Write("assets/fx/capital.xml", PsXml("type='Rnd'", ""));

    struct Case
    {
        const char* sRes;
        const char* sLogged;
    };
    const Case aCases[] = {
        {"assets/fx/complex", "Error: particle file assets/fx/complex.prst is of kind \"complex\", not \"rnd\"."},
        {"assets/fx/cut", "Error: particle file assets/fx/cut.prst is damaged."},
        {"assets/fx/noversion", "Error: particle file assets/fx/noversion.prst has no kind tag."},
        {"assets/fx/missing", "Error: file not found assets/fx/missing.xml."},
        {"assets/fx/broken", "Error: particle file assets/fx/broken.xml is not valid XML"},
        {"assets/fx/noroot", "Error: particle file assets/fx/noroot.xml has no root element \"ps\"."},
        {"assets/fx/capital", "Error: particle file assets/fx/capital.xml names the unknown type \"Rnd\"."},
    };
    for (const Case& c : aCases)
    {
        m_env.Assets().ClearLog();
        auto pSystem = Load(c.sRes);
        EXPECT_EQ(pSystem->GetImpl(), nullptr) << c.sRes;
        // Exactly one error line per bad file, so a failure is not logged twice.
        EXPECT_EQ(m_env.Assets().LogCount("Error"), 1) << c.sRes;
        EXPECT_TRUE(m_env.Assets().LogContains(c.sLogged)) << c.sLogged;
        // An empty system still answers its object's properties and draws nothing.
        bV_DataTable properties;
        pSystem->GetProperties(properties, true);
        // With no impl, the object reports no "playing" property.
        EXPECT_FALSE(properties.HasKey("playing"));
        DrawRecorder render;
        // Loading graphics, updating and drawing must all be harmless on a system with no impl and
        // must draw nothing.
        pSystem->LoadGraphic();
        Frame(*pSystem);
        pSystem->Draw(&render, bV_RenderState());
        EXPECT_TRUE(render.m_vCalls.empty());
    }
}

TEST_F(ParticleSystemTest, ACommentBeforeTheXmlDeclarationIsAccepted)
{
    // An XML comment placed before the declaration must not stop the file from parsing.
    Write("assets/fx/commented.xml",
          "<!-- Blend: 2 -->\n<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ps type='rnd' name='c'/>");
    auto pSystem = Load("assets/fx/commented");
    ASSERT_NE(Curves(*pSystem), nullptr);
    EXPECT_EQ(Curves(*pSystem)->GetName(), "c");
}

TEST_F(ParticleSystemTest, PlayingPauseAndClearProperties)
{
    Write("assets/fx/rain.xml",
          PsXml("type='rnd' ver='1.0'",
                Emit("playing='1' loop='1' lifetime='1'", Const("part_count", 64) + Const("part_lifetime", 1),
                     Visible() + Const("speed_x", 10))));
    auto pSystem = Load("assets/fx/rain");
    ASSERT_NE(pSystem->GetImpl(), nullptr);
    // Builds a fresh table with the given filler and applies it, so each call sets only the keys
    // that it names.
    const auto set = [&](const std::function<void(bV_DataTable&)>& fill) {
        bV_DataTable table;
        fill(table);
        pSystem->SetProperties(table);
    };
    // Eight frames fill the system before the property checks.
    for (int i = 0; i < 8; ++i)
        Frame(*pSystem);
    const int iCount = pSystem->GetImpl()->GetParticleCount();
    ASSERT_GT(iCount, 0);

    set([](bV_DataTable& t) { t.SetBool("pause", true); });
    // A paused frame neither makes nor ages out particles, so the count is unchanged, and pausing
    // does not stop play.
    Frame(*pSystem);
    EXPECT_EQ(pSystem->GetImpl()->GetParticleCount(), iCount);
    EXPECT_TRUE(pSystem->GetImpl()->IsPlaying());
    bV_DataTable properties;
    pSystem->GetProperties(properties, false);
    EXPECT_TRUE(properties.Get("pause")->ToBool());
    EXPECT_TRUE(properties.Get("playing")->ToBool());
    set([](bV_DataTable& t) { t.SetBool("pause", false); });

    set([](bV_DataTable& t) { t.Set("playing", new bV_DataTable()); });
    // A table given for "playing" is logged as a failed conversion, and the system keeps playing.
    EXPECT_TRUE(m_env.Assets().LogContains("Error: Can not convert a value of 'playing' (Data_Table) to Data_Bool"));
    EXPECT_TRUE(pSystem->GetImpl()->IsPlaying());

    set([](bV_DataTable& t) {
        // With "clear" false in the same table, stopping keeps the live particles.
        t.SetBool("playing", false);
        t.SetBool("clear", false);
    });
    EXPECT_FALSE(pSystem->GetImpl()->IsPlaying());
    EXPECT_EQ(pSystem->GetImpl()->GetParticleCount(), iCount);
    set([](bV_DataTable& t) { t.SetInt("playing", 1); });
    // The integer 1 converts to true and starts play again.
    EXPECT_TRUE(pSystem->GetImpl()->IsPlaying());
    set([](bV_DataTable& t) { t.SetString("playing", "0"); });
    // The text "0" converts to false. This table has no "clear" key, and here stopping drops the
    // particles.
    EXPECT_FALSE(pSystem->GetImpl()->IsPlaying());
    EXPECT_EQ(pSystem->GetImpl()->GetParticleCount(), 0);
}

TEST_F(ParticleSystemTest, TheResourceLoadsOncePerPathAndTheLogShowsPlaying)
{
    Write("assets/fx/a.xml", PsXml("type='rnd' name='a'", ""));
    Write("assets/fx/b.xml", PsXml("type='rnd' name='b'", ""));
    auto pSystem = Load("assets/fx/a");
    bV_PartSysImpl* pFirst = pSystem->GetImpl();
    // Calling LoadRes again with an unchanged path keeps the same impl object.
    pSystem->LoadRes();
    EXPECT_EQ(pSystem->GetImpl(), pFirst);

    bV_DataTable properties;
    // A path written with backslashes is accepted and loads the effect "b".
    properties.SetString("res", "assets\\fx\\b");
    pSystem->SetProperties(properties);
    ASSERT_NE(Curves(*pSystem), nullptr);
    EXPECT_EQ(Curves(*pSystem)->GetName(), "b");

    m_env.Assets().ClearLog();
    pSystem->SetName("rain");
    // Together the two calls must log the object's line once and the impl's "playing=1" line once,
    // with its indent.
    pSystem->LogInfo(false, "  ");
    pSystem->LogInfo(true, "");
    EXPECT_EQ(m_env.Assets().LogCount("rain; type=partsys"), 1);
    EXPECT_EQ(m_env.Assets().LogCount("    - ; playing=1"), 1);
}

TEST_F(ParticleSystemTest, ParticlesAreDrawnAsQuadsUnderTheOwnersState)
{
    Write("assets/fx/one.xml", PsXml("type='rnd'", StandingParticle()));
    bV_Object root;
    auto* pSystem = new bV_ParticleSystem();
    root.AddChild(pSystem);
    bV_DataTable properties;
    properties.SetString("res", "assets/fx/one");
    properties.SetFloat("pos_x", 100);
    properties.SetFloat("pos_y", 50);
    // "alp" scales every particle's alpha: a particle alpha of 1 times 0.5 gives the 0.5 checked
    // at v[7].
    properties.SetFloat("alp", 0.5f);
    pSystem->SetProperties(properties);
    pSystem->LoadGraphic();
    Frame(*pSystem);

    DrawRecorder render;
    root.Draw(&render, bV_RenderState());
    ASSERT_EQ(render.m_vCalls.size(), 1u);
    const DrawRecorder::Call& call = render.m_vCalls[0];
    ASSERT_NE(call.pTexture, nullptr);
    EXPECT_FLOAT_EQ(call.pTexture->GetWidth(), 8.0f);
    EXPECT_EQ(call.state.blendmode, 2);
    // Six vertices of eight floats each: two triangles. Floats 0 and 1 are the position, 2 and 3
    // the texture coordinates, and 4 to 7 the colour, with alpha last. Half of 8 x 4 around (10,
    // 0) gives x from 6 to 14 and y from -2 to 2; the owner's (100, 50) then makes that 106 to 114
    // and 48 to 52.
    ASSERT_EQ(call.vVertices.size(), 6u * 8u);
    // The 8 x 4 quad centred on the particle at (10, 0), moved by the owner to (100, 50).
    const float aCorners[6][4] = {{106, 48, 0, 0}, {114, 48, 1, 1}, {106, 52, 0, 0},
                                  {114, 48, 1, 1}, {106, 52, 0, 0}, {114, 52, 1, 1}};
    for (size_t i = 0; i < 6; ++i)
    {
        const float* v = &call.vVertices[i * 8];
        EXPECT_FLOAT_EQ(v[0], aCorners[i][0]) << i;
        EXPECT_FLOAT_EQ(v[1], aCorners[i][1]) << i;
        EXPECT_FLOAT_EQ(v[2], aCorners[i][2]) << "u of corner " << i;
        EXPECT_FLOAT_EQ(v[4], 1.0f);
        EXPECT_FLOAT_EQ(v[7], 0.5f) << "particle alpha times the owner's";
    }

    // Particles that would be invisible are skipped, and an emitter without any draws nothing.
    render.m_vCalls.clear();
    properties.Clear();
    // 1 times 0.00005 gives an alpha so small that the particle is skipped and no draw call is
    // made.
    properties.SetFloat("alp", 0.00005f);
    pSystem->SetProperties(properties);
    root.Draw(&render, bV_RenderState());
    EXPECT_TRUE(render.m_vCalls.empty());

    // Without its texture the emitter draws nothing, even at full alpha. LoadGraphic at the end
    // puts the texture back.
    pSystem->UnloadGraphic();
    properties.SetFloat("alp", 1.0f);
    pSystem->SetProperties(properties);
    root.Draw(&render, bV_RenderState());
    EXPECT_TRUE(render.m_vCalls.empty()) << "no texture, no drawing";
    pSystem->LoadGraphic();
}

TEST_F(ParticleSystemTest, AFreeSystemLeavesItsParticlesInTheWorld)
{
    Write("assets/fx/free.xml",
          PsXml("type='rnd' ver='1.0' free='1'",
                Emit("playing='1' loop='1' lifetime='1' preprocess_time='0.5' res='spark'",
                     Const("part_count", 8) + Const("part_lifetime", 5), Visible())));
    // With preprocess_time 0.5 the system already holds particles once it loads, before any frame.
    auto pSystem = Load("assets/fx/free");
    pSystem->LoadGraphic();
    Rnd* pCurves = Curves(*pSystem);
    ASSERT_NE(pCurves, nullptr);
    ASSERT_GT(pCurves->GetParticleCount(), 0);
    // Before the first draw the particle is still at the emitter's local origin.
    EXPECT_FLOAT_EQ(Emitter(*pCurves, 0).particles.front().x, 0.0f);

    DrawRecorder render;
    bV_RenderState state;
    state.worldMatrix.Translate(100, 50);
    // DrawSelf moves a free system's particles into world space by the state's world matrix: from
    // (0, 0) to (100, 50).
    pSystem->DrawSelf(&render, state);
    EXPECT_FLOAT_EQ(Emitter(*pCurves, 0).particles.front().x, 100.0f);
    EXPECT_FLOAT_EQ(Emitter(*pCurves, 0).particles.front().y, 50.0f);
    // Drawn where the particles are: the world matrix is not applied again.
    EXPECT_FLOAT_EQ(render.m_vCalls.at(0).vVertices[0], 96.0f);

    // Moving the world by another 100 moves the origin to 200, but a particle that is already
    // placed stays at 100, so free particles do not follow their owner.
    state.worldMatrix.Translate(100, 0);
    pSystem->DrawSelf(&render, state);
    EXPECT_FLOAT_EQ(Emitter(*pCurves, 0).particles.front().x, 100.0f);
    EXPECT_FLOAT_EQ(pCurves->GetOriginX(), 200.0f);
}

TEST_F(ParticleSystemTest, TexturePathsAreTakenFromTheFilesFolder)
{
    m_env.Assets().WriteAsset("assets/other/drop.png",
                              EncodePngFromBgra(2, 2, MakeBgra(2, 2, [](int, int) { return 0xFF00FF00u; })));
    Write("assets/fx/paths.xml", PsXml("type='rnd'", StandingParticle() +
                                                         Emit("res='assets/other/drop' playing='0'", "", "") +
                                                         Emit("res='..\\other\\drop' playing='0'", "", "")));
    auto pSystem = Load("assets/fx/paths");
    pSystem->LoadGraphic();
    Rnd* pCurves = Curves(*pSystem);
    ASSERT_NE(pCurves, nullptr);
    // The folder keeps its trailing slash, so relative names can be appended to it.
    EXPECT_EQ(pCurves->GetResFolder(), "assets/fx/");
    ASSERT_NE(Emitter(*pCurves, 0).texture, nullptr);
    EXPECT_FLOAT_EQ(Emitter(*pCurves, 0).texture->GetWidth(), 8.0f);
    ASSERT_NE(Emitter(*pCurves, 1).texture, nullptr);
    EXPECT_FLOAT_EQ(Emitter(*pCurves, 1).texture->GetWidth(), 2.0f);
    // The path with backslashes and ".." also resolves to a texture.
    ASSERT_NE(Emitter(*pCurves, 2).texture, nullptr);
    pSystem->UnloadGraphic();
    // UnloadGraphic releases the emitters' textures.
    EXPECT_EQ(Emitter(*pCurves, 0).texture, nullptr);
}

TEST_F(ParticleSystemTest, AMaskPlacesParticlesOnItsOpaquePixels)
{
    // 4 x 4, opaque only at pixel (3, 1): the point (1, -1) of the centred picture.
    m_env.Assets().WriteAsset("assets/fx/dot.png", EncodePngFromBgra(4, 4, MakeBgra(4, 4, [](int x, int y) {
                                                                          return x == 3 && y == 1 ? 0xFFFFFFFFu : 0u;
                                                                      })));
    m_env.Assets().WriteAsset("assets/fx/clear.png",
                              EncodePngFromBgra(4, 4, MakeBgra(4, 4, [](int, int) { return 0u; })));
    // Builds an effect whose emitter takes its spawn points from a mask picture scaled by 2 and 3.
    // It makes 32 particles with a lifetime of 5 and is preprocessed for 0.25.
    const auto masked = [](const std::string& sMask) {
        return PsXml("type='rnd' ver='1.0'",
                     Emit("playing='1' loop='1' lifetime='1' preprocess_time='0.25' res='spark'",
                          "<mask res='" + sMask + "' scale_x='2' scale_y='3'/>" + Const("part_count", 32) +
                              Const("part_lifetime", 5) + Const("scope_x", 100),
                          Visible()));
    };
    Write("assets/fx/dotted.xml", masked("dot"));
    Write("assets/fx/clear.xml", masked("clear"));

    auto pDotted = Load("assets/fx/dotted");
    pDotted->LoadGraphic();
    Frame(*pDotted);
    Rnd* pCurves = Curves(*pDotted);
    ASSERT_NE(pCurves, nullptr);
    // spawnedInMask records that the mask gave this emitter its spawn points.
    EXPECT_TRUE(Emitter(*pCurves, 0).spawnedInMask);
    ASSERT_GT(pCurves->GetParticleCount(), 4);
    // Preprocessing ran again once the mask had its picture, so every particle is on the dot.
    for (const Rnd::SParticle& particle : Emitter(*pCurves, 0).particles)
    {
        // Pixel (3, 1) is the point (1, -1) of the centred picture, and scaling it by (2, 3) gives
        // (2, -3).
        EXPECT_FLOAT_EQ(particle.x, 2.0f);
        EXPECT_FLOAT_EQ(particle.y, -3.0f);
    }

    // A mask without an opaque pixel gives up and places particles at the emitter.
    auto pClear = Load("assets/fx/clear");
    pClear->LoadGraphic();
    Frame(*pClear);
    ASSERT_GT(Curves(*pClear)->GetParticleCount(), 0);
    // A fully transparent mask leaves spawnedInMask false, and new particles start at the
    // emitter's x of 0.
    EXPECT_FALSE(Emitter(*Curves(*pClear), 0).spawnedInMask);
    EXPECT_FLOAT_EQ(Emitter(*Curves(*pClear), 0).particles.back().x, 0.0f);
}
