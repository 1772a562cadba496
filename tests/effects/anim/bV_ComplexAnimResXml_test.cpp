// Cut-out animations read from their XML description: sub-objects, texts, depend
// params, embedded particle systems, functions, tracks and keys, and the defaults and
// lacks of the content.

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include "effects/anim/bV_ComplexAnimRecords.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "platform/render/bV_VertexList.h"
#include "scene/text/bV_Text.h"
#include "support/AssetSandbox.h"

using Res = bV_ComplexAnimRes;

namespace
{
// Parses the text with tinyxml2 and reads it as a complex animation, reporting failures through
// EXPECT so that the test goes on and its later checks still run. The fixed path
// "assets/anims/hero.xml" is the one the logged error messages quote, as the missing-element test
// checks. The resource is returned even when reading fails.
std::unique_ptr<Res> Parse(const std::string& sXml)
{
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(sXml.c_str()), tinyxml2::XML_SUCCESS);
    auto pResource = std::make_unique<Res>();
    EXPECT_TRUE(pResource->ParseXml(document, "assets/anims/hero.xml"));
    return pResource;
}

// A description with the given sub-objects and functions.
std::unique_ptr<Res> Parse(const std::string& sObjects, const std::string& sFunctions)
{
    // Both the "objs" and "funcs" elements are always written, even when empty, so this overload
    // never triggers the missing-element log that the last test relies on.
    return Parse("<animation type=\"complex\"><objs>" + sObjects + "</objs><funcs>" + sFunctions +
                 "</funcs></animation>");
}

const Res::SAnimLine& Track(const Res& resource, const std::string& sFunction, int iObject, size_t uTrack = 0)
{
    // Each at() throws on a missing function name, sub-object id or track index, so a wrong
    // expectation fails the test instead of reading past the end. Objects are keyed by sub-object
    // id, not by position: "walk" below has two entries yet holds ids 1 and 2.
    return *resource.GetFunctions().at(sFunction)->objects.at(iObject)->tracks.at(uTrack);
}

// The content of a function's "ps" element: a curve-driven particle system.
const char* kSparks = R"( name="sparks" ver="1.0"><emit name="e" res="spark.png"/></ps>)";
} // namespace

// Ids are given depth-first in document order: A is 0, its children A1 and A2 are 1 and 2, and B
// follows as 3.
TEST(ComplexAnimXml, SubObjectsTakeTheirAttributesAndIdsInDocumentOrder)
{
    AssetSandbox sandbox;
    auto pRes = Parse(R"(<animation type="complex" calc_type="1"><objs>
          <obj name="A" res="body.png" res_tag="skin" frame="2.9" drawoff_x="4.5" drawoff_y="-2" pos_x="10"
               pos_y="20" pos_z="3" blendmode="2" anim_tag="hand" blur="1.5" grayscale="1" blur_tag="fog"
               grayscale_tag="gray" croprect_init="1" croprect_x="10.7" croprect_y="5" croprect_w="30"
               croprect_h="40" subfunc="1" sbfloop="1">
            <obj name="A1" res="assets/shared/arm.png" res_tag="skin" sbfloop="1"/>
            <obj name="A2" res="" croprect_x="9"/>
          </obj>
          <obj name="B" res="b.png" grayscale="2" subfunc="0" sbfloop="1"/>
        </objs><funcs/></animation>)");

    // calc_type="1" on the root is what makes this true.
    EXPECT_TRUE(pRes->GetCalcType());
    ASSERT_EQ(pRes->GetObjects().size(), 2u);
    const Res::SAnimObject& a = *pRes->GetObjects()[0];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(a.res, "body.png");
    // frame="2.9" is read as the integer 2, truncated rather than rounded.
    EXPECT_EQ(a.frame, 2);
    EXPECT_FLOAT_EQ(a.drawOffX, 4.5f);
    EXPECT_FLOAT_EQ(a.drawOffY, -2.0f);
    EXPECT_FLOAT_EQ(a.posX, 10.0f);
    EXPECT_FLOAT_EQ(a.posY, 20.0f);
    EXPECT_FLOAT_EQ(a.posZ, 3.0f);
    EXPECT_EQ(a.blendMode, 2);
    EXPECT_EQ(a.animTag, "hand");
    EXPECT_FLOAT_EQ(a.blur, 1.5f);
    EXPECT_TRUE(a.grayscale);
    EXPECT_TRUE(a.cropInit);
    // croprect_x="10.7" gives 10, so crop attributes on a sub-object are read as integers.
    EXPECT_FLOAT_EQ(a.crop.x, 10.0f);
    EXPECT_FLOAT_EQ(a.crop.h, 40.0f);
    EXPECT_TRUE(a.subFunc);
    EXPECT_TRUE(a.sbfLoop);
    // Each sub-object points back to the resource that owns it, while ownerAnim stays null after
    // parsing alone.
    EXPECT_EQ(a.resource, pRes.get());
    EXPECT_EQ(a.ownerAnim, nullptr);

    ASSERT_EQ(a.children.size(), 2u);
    EXPECT_EQ(a.children[0]->id, 1);
    EXPECT_EQ(a.children[0]->parent, &a);
    EXPECT_FALSE(a.children[0]->sbfLoop);  // read only with subfunc
    EXPECT_EQ(a.children[1]->id, 2);
    // A2 sets croprect_x but not croprect_init, so the crop stays unset and its x stays 0 instead
    // of 9.
    EXPECT_FALSE(a.children[1]->cropInit);
    EXPECT_FLOAT_EQ(a.children[1]->crop.x, 0.0f);
    const Res::SAnimObject& b = *pRes->GetObjects()[1];
    // B gets id 3 because A's two children took ids 1 and 2.
    EXPECT_EQ(b.id, 3);
    EXPECT_FALSE(b.grayscale);  // a flag is set only by 1
    // B sets sbfloop="1" but subfunc="0", so its loop flag is not taken.
    EXPECT_FALSE(b.sbfLoop);

    // "skin" appears on both A and A1 but is collected once.
    EXPECT_EQ(pRes->GetResTags(), std::vector<std::string>{"skin"});
    EXPECT_EQ(pRes->GetBlurTags(), std::vector<std::string>{"fog"});
    EXPECT_EQ(pRes->GetGrayscaleTags(), std::vector<std::string>{"gray"});
    // The second argument decides whether children are searched; A2 is found only when it is true.
    EXPECT_EQ(pRes->FindObject("A2", false), nullptr);
    EXPECT_EQ(pRes->FindObject("A2", true), a.children[1].get());
}

TEST(ComplexAnimXml, TextsDependParamsAndParticleSystems)
{
    AssetSandbox sandbox;
    // The sub-object declares its text, depend params and particle flags, while the function
    // "burn" supplies the particle system itself through its "ps" element with ps_fr_index 2.
    auto pRes = Parse(R"(<obj name="sign" res="">
          <text fname="serif" fsize="18" fstyle="2" format="6" r="0.5" line_spacing="1.5" maxw="120" x="-7" y="9">
            <outline r="0" a="0.25" size="3"/><shadow b="0" a="0.5" x="2" y="4"/>
          </text>
          <depend_params pos_x="1" scale_y="0" blend_mode="1" grid="1" text="1" color_b="1" wobble="1"/>
          <ps is_particle_free="1" is_ps_process_loop="1"/>
        </obj><obj name="plain" res=""><text fname="sans" fsize="12" fstyle="0" format="0"/></obj>)",
                      std::string(R"(<func name="burn" loop="0"><obj name="sign"><ps ps_fr_index="2")") + kSparks +
                          "</obj></func>");

    const Res::SAnimObject& sign = *pRes->GetObjects()[0];
    ASSERT_TRUE(sign.text);
    // The font name is joined to the "assets/fonts/" prefix.
    EXPECT_EQ(sign.text->GetRes(), "assets/fonts/serif");
    const bV_TextStyle& style = sign.text->GetStyle();
    EXPECT_EQ(style.fontsize, 18);
    EXPECT_EQ(style.fonttype, 2);
    // format="6" yields align 2 and align_v 1, which the stream test below also expects.
    EXPECT_EQ(style.align, 2);
    EXPECT_EQ(style.align_v, 1);
    EXPECT_FLOAT_EQ(style.fontcolor_r, 0.5f);
    // Only r is written, so g keeps the default of 1; the outline's unwritten green channel does
    // the same.
    EXPECT_FLOAT_EQ(style.fontcolor_g, 1.0f);
    EXPECT_FLOAT_EQ(style.linespacing, 1.5f);
    EXPECT_TRUE(style.display_outline);
    EXPECT_FLOAT_EQ(style.outline_color_r, 0.0f);
    EXPECT_FLOAT_EQ(style.outline_color_g, 1.0f);
    EXPECT_FLOAT_EQ(style.outline_alpha, 0.25f);
    EXPECT_EQ(style.outline_size, 3);
    EXPECT_TRUE(style.display_shadow);
    EXPECT_FLOAT_EQ(style.shadow_color_b, 0.0f);
    EXPECT_FLOAT_EQ(style.shadow_alpha, 0.5f);
    EXPECT_FLOAT_EQ(style.shadow_pos_x, 2.0f);
    EXPECT_FLOAT_EQ(style.shadow_pos_y, 4.0f);
    EXPECT_EQ(sign.text->GetMaxWidth(), 120);
    EXPECT_FLOAT_EQ(sign.textOffsetX, -7.0f);
    EXPECT_FLOAT_EQ(sign.textOffsetY, 9.0f);
    const bV_TextStyle& plain = pRes->GetObjects()[1]->text->GetStyle();
    // "plain" has no outline or shadow elements, so both display flags stay false.
    EXPECT_FALSE(plain.display_outline);
    EXPECT_FALSE(plain.display_shadow);

    // Kinds in document order; names only tracks have are unknown here.
    const std::vector<std::pair<int, int>> vExpected = {{0, 1}, {5, 0}, {16, 1}, {13, 1}, {13, 1}, {11, 1}, {13, 1}};
    // Each of the seven depend_params attributes yields one entry, and its value becomes the flag,
    // so scale_y="0" gives the only 0. grid, text and wobble all map to the same kind, 13.
    ASSERT_EQ(sign.dependParams.size(), vExpected.size());
    for (size_t i = 0; i < vExpected.size(); ++i)
    {
        EXPECT_EQ(sign.dependParams[i].kind, vExpected[i].first) << i;
        EXPECT_EQ(sign.dependParams[i].flag, vExpected[i].second) << i;
    }

    // The flag comes from the sub-object's own "ps" element, while the system object is built from
    // the function's "ps" content and marked as embedded.
    ASSERT_TRUE(sign.hasParticleSystem);
    ASSERT_TRUE(sign.particleSystem);
    EXPECT_TRUE(sign.particleSystem->IsEmbedded());
    EXPECT_TRUE(sign.particleFree);
    EXPECT_TRUE(sign.psProcessLoop);
    // ps_fr_index="2" on the function's "ps" element sets the start key.
    EXPECT_EQ(sign.psStartKey, 2);
    EXPECT_EQ(sign.particleSystem->GetName(), "sparks");
    ASSERT_EQ(sign.particleSystem->GetEmitters().size(), 1u);
    EXPECT_EQ(sign.particleSystem->GetEmitters()[0].res, "spark.png");
}

TEST(ComplexAnimXml, FunctionsTracksAndKeys)
{
    AssetSandbox sandbox;
    // A1 gets three tracks, "nobody" names no sub-object, B gets a text and a crop track, and
    // "talk" is declared twice.
    auto pRes = Parse(R"(<obj name="A" res="a.png"><obj name="A1" res="a1.png"/></obj><obj name="B" res=""/>)",
                      R"(<func name="walk" loop="1">
          <obj name="A1">
            <anim tp="angle" loop="1" loop_frame="1">
              <fr t="0" v="0.5" i="4" fm_t="0.2" fm_v="0.7"/>
              <fr t="2.5" v="1" tag="bend"/>
              <fr t="1" v="2"/>
            </anim>
            <anim tp="pos_x" loop_frame="3"><fr t="0" v="1"/><fr t="1" v="2"/><fr t="2" v="3"/></anim>
            <anim tp="blend_mode"><fr t="0" v="1"/></anim>
          </obj>
          <obj name="nobody"><anim tp="pos_x"><fr t="9" v="1"/></anim></obj>
          <obj name="B">
            <anim tp="text"><fr t="0" v="hello" tag="caption"/></anim>
            <anim tp="crop_rect"><fr t="0.5" croprect_x="1.5" croprect_y="2" croprect_w="30" croprect_h="40"/></anim>
          </obj>
        </func>
        <func name="talk" loop="0"><obj name="B"/></func>
        <func name="talk" loop="1"/>)");

    ASSERT_EQ(pRes->GetFunctions().size(), 2u);
    const Res::SFunction& walk = *pRes->GetFunctions().at("walk");
    EXPECT_TRUE(walk.loop);
    // The duration is the largest key time over the tracks that were kept: 0, 2.5 and 1 for the
    // angle track, and 0, 1 and 2 for pos_x, give 2.5. The t="9" key of the skipped "nobody" does
    // not count.
    EXPECT_FLOAT_EQ(walk.duration, 2.5f);
    // A name no sub-object has is skipped; ids are the sub-objects'.
    ASSERT_EQ(walk.objects.size(), 2u);
    // A is 0, A1 is 1 and B is 2, so these entries are keyed 1 and 2.
    EXPECT_EQ(walk.objects.at(1)->objectId, 1);
    EXPECT_EQ(walk.objects.at(1)->resource, pRes.get());

    const Res::SAnimLine& angle = Track(*pRes, "walk", 1, 0);
    EXPECT_EQ(angle.kind, kAnimParamAngle);
    EXPECT_TRUE(angle.loop);
    EXPECT_EQ(angle.loopFrame, 1);
    // Keys stay in document order, not time order: the second key has t=2.5 and the third t=1.
    ASSERT_EQ(angle.keys.size(), 3u);
    const Res::SFrame& first = *angle.keys[0];
    EXPECT_FLOAT_EQ(first.v, 0.5f);  // radians as written
    EXPECT_EQ(first.interp, 4);
    EXPECT_FLOAT_EQ(first.fmT, 0.2f);
    EXPECT_FLOAT_EQ(first.fmV, 0.7f);
    // bm_t and bm_v are not written, so the back handle takes the key's own time 0 and value 0.5.
    EXPECT_FLOAT_EQ(first.bmT, 0.0f);
    EXPECT_FLOAT_EQ(first.bmV, 0.5f);
    const Res::SFrame& second = *angle.keys[1];
    EXPECT_EQ(second.tag, "bend");
    // The tag value is the key's value, 1.
    EXPECT_FLOAT_EQ(second.tagValue, 1.0f);
    EXPECT_FLOAT_EQ(second.bmT, 2.5f);
    EXPECT_FLOAT_EQ(second.fmV, 1.0f);

    EXPECT_EQ(Track(*pRes, "walk", 1, 1).loopFrame, 0);  // 3 with three keys
    // tp="blend_mode" reads as kComplexParamNone here, yet the track is kept, so index 2 exists.
    EXPECT_EQ(Track(*pRes, "walk", 1, 2).kind, kComplexParamNone);

    const Res::SAnimLine& text = Track(*pRes, "walk", 2, 0);
    EXPECT_EQ(text.kind, kComplexParamText);
    // Text tracks hold STextFrame keys, so the cast succeeds only for them.
    const auto* pText = dynamic_cast<const Res::STextFrame*>(text.keys[0].get());
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->text, "hello");
    const Res::SFrame& crop = *Track(*pRes, "walk", 2, 1).keys[0];
    ASSERT_TRUE(crop.crop);
    // Unlike the sub-object crop attributes, a crop_rect key keeps 1.5 as a fraction.
    EXPECT_FLOAT_EQ(crop.crop->x, 1.5f);
    EXPECT_FLOAT_EQ(crop.crop->h, 40.0f);

    // Tags are collected in the order they are met: "bend" in A1's track comes before "caption" in
    // B's.
    EXPECT_EQ(pRes->GetKeyTags(), (std::vector<std::string>{"bend", "caption"}));
    // The later function of a name replaces the earlier one.
    EXPECT_TRUE(pRes->GetFunctions().at("talk")->loop);
    // The later "talk" has no obj elements, so the earlier one's entry for B is gone.
    EXPECT_TRUE(pRes->GetFunctions().at("talk")->objects.empty());
}

TEST(ComplexAnimXml, GridTracksBuildTheMeshFromTrianglesEveryKeyHas)
{
    AssetSandbox sandbox;
    // Four corners of an 8 by 8 square with matching texture coordinates, so vertex indices run
    // from 0 to 3.
    const std::string sFour = R"(<vertexs><v x="0" y="0" tu="0" tv="0"/><v x="8" y="0" tu="1" tv="0"/>
        <v x="0" y="8" tu="0" tv="1"/><v x="8" y="8" tu="1" tv="1"/></vertexs>)";
    // cloth's four triangles include (3,2,4), which names a fifth vertex, and (-1,0,1), which has
    // a negative index. flag's track has no triangles at all.
    auto pRes = Parse(R"(<obj name="cloth" res="cloth.png"/><obj name="flag" res="flag.png"/>)",
                      R"(<func name="wave" loop="1">
          <obj name="cloth"><anim tp="grid">
            <triangles><tr v0="0" v1="1" v2="2"/><tr v0="3" v1="2" v2="4"/><tr v0="-1" v1="0" v2="1"/>
              <tr v0="3" v1="2" v2="1"/></triangles>
            <fr t="0" v="0" tag="grid_wave">)" + sFour + R"(</fr><fr t="1" v="0">)" + sFour + R"(</fr>
          </anim></obj>
          <obj name="flag"><anim tp="grid"><fr t="0" v="0">)" + sFour + R"(</fr></anim></obj>
        </func>)");

    const Res::SAnimObject& cloth = *pRes->GetObjects()[0];
    ASSERT_TRUE(cloth.meshIndices);
    // Only (0,1,2) and (3,2,1) refer to existing vertices, so they are flattened into six indices.
    EXPECT_EQ(cloth.meshIndices->m_vIndices, (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
    // The log gives the kept count with the sub-object's id and name.
    EXPECT_TRUE(sandbox.LogContains("2 mesh triangles of the animation sub-object 0 \"cloth\""));
    const Res::SFrame& key = *Track(*pRes, "wave", 0).keys[0];
    ASSERT_EQ(key.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(key.vertices[1].x, 8.0f);
    EXPECT_FLOAT_EQ(key.vertices[2].tv, 1.0f);
    EXPECT_EQ(pRes->GetKeyTags(), std::vector<std::string>{"grid_wave"});

    // Without triangles: an empty mesh, and the lack is logged.
    const Res::SAnimObject& flag = *pRes->GetObjects()[1];
    ASSERT_TRUE(flag.meshIndices);
    EXPECT_EQ(flag.meshIndices->GetCount(), 0u);
    EXPECT_TRUE(sandbox.LogContains("has a grid track without \"triangles\" for \"flag\""));
}

TEST(ComplexAnimXml, MissingPartsAreLoggedAndReadAsEmpty)
{
    AssetSandbox sandbox;
    // With no "objs" element, the functions are still read and the error names the path passed to
    // ParseXml.
    auto pRes = Parse(R"(<animation type="complex"><funcs><func name="f" loop="0"/></funcs></animation>)");
    EXPECT_TRUE(pRes->GetObjects().empty());
    EXPECT_EQ(pRes->GetFunctions().size(), 1u);
    EXPECT_TRUE(sandbox.LogContains("Error: complex animation assets/anims/hero.xml has no \"objs\" element."));

    pRes = Parse(R"(<animation type="complex"><objs><obj name="a" res=""/></objs></animation>)");
    EXPECT_EQ(pRes->GetObjects().size(), 1u);
    EXPECT_TRUE(sandbox.LogContains("Error: complex animation assets/anims/hero.xml has no \"funcs\" element."));

    // The function gives "a" a particle system, but "a" has no "ps" element of its own.
    pRes = Parse(R"(<obj name="a" res=""/>)", std::string(R"(<func name="f" loop="0"><obj name="a"><ps)") + kSparks +
                                                 "</obj></func>");
    // The system is dropped, not attached, and the mismatch is logged.
    EXPECT_FALSE(pRes->GetObjects()[0]->particleSystem);
    EXPECT_TRUE(sandbox.LogContains("gives a particle system to the sub-object \"a\", which declares none."));
}
