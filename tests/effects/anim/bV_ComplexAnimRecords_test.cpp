// The cut-out animation records at play time: copies, key values set by tag, the
// sub-object search, the names of track kinds and the counted graphics of the resource.

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <algorithm>
#include <tuple>

#include "core/serialize/bV_ByteBuffer.h"
#include "core/serialize/bV_ByteReader.h"
#include "effects/anim/AnmWriter.h"
#include "effects/anim/bV_ComplexAnimRecords.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "scene/text/bV_Text.h"
#include "support/ImageFiles.h"
#include "support/TextureDevice.h"

using Res = bV_ComplexAnimRes;

namespace
{
// Builds a plain key with the given time, value, interpolation and tag. tagValue is set equal to
// fV, so a tagged key's tag value always starts as its own value. The copy test relies on this: it
// checks that a clone keeps tagValue only on tagged keys, since the untagged key's 9 comes back as
// 0.
std::unique_ptr<Res::SFrame> Key(float fT, float fV, int iInterp, const std::string& sTag = "")
{
    auto pKey = std::make_unique<Res::SFrame>();
    pKey->t = fT;
    pKey->v = fV;
    pKey->interp = iInterp;
    pKey->tag = sTag;
    pKey->tagValue = fV;
    return pKey;
}

// Makes a key tagged sTag at time 0 with iVertices value-initialised vertices. Every component
// starts at zero, so an ApplyParam test can tell the one vertex it wrote from the untouched ones.
std::unique_ptr<Res::SFrame> GridKey(const std::string& sTag, int iVertices)
{
    auto pKey = Key(0.0f, 0.0f, 0, sTag);
    pKey->vertices.resize(static_cast<size_t>(iVertices));
    return pKey;
}

// Makes a text key with a fixed time of 1.5 and interpolation 3, values the copy test checks for
// on the clone. Its v, handles and crop are left at their defaults for the caller to set.
std::unique_ptr<Res::STextFrame> TextKey(const std::string& sTag, const std::string& sText)
{
    auto pKey = std::make_unique<Res::STextFrame>();
    pKey->t = 1.5f;
    pKey->interp = 3;
    pKey->tag = sTag;
    pKey->text = sText;
    return pKey;
}

// A tinyxml2 parse failure is only a non-fatal expectation here, so the document is still handed
// to ParseXml, under the file name "test.xml".
std::unique_ptr<Res> Parse(const std::string& sXml)
{
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(sXml.c_str()), tinyxml2::XML_SUCCESS);
    auto pResource = std::make_unique<Res>();
    pResource->ParseXml(document, "test.xml");
    return pResource;
}
} // namespace

// Builds one function holding one object with one grid track and three keys. The first is a tagged
// key with handles, vertices and a crop. The second is untagged but carries a tagValue of 9. The
// third is a text key that also carries v, fmV, a crop and vertices. Clone is then checked field
// by field.
TEST(ComplexAnimRecords, CopiesAreDeepAndKeepWhatEachRecordKeeps)
{
    Res resource;
    Res::SFunction function;
    function.name = "walk";
    function.loop = true;
    function.duration = 2.0f;
    auto pObject = std::make_unique<Res::SAnimFunctionObject>();
    pObject->objectId = 4;
    pObject->resource = &resource;
    auto pTrack = std::make_unique<Res::SAnimLine>();
    pTrack->kind = kComplexParamGrid;
    pTrack->loop = true;
    pTrack->loopFrame = 1;
    pTrack->loopOffset = 0.5f;
    pTrack->triangles = {{0, 1, 2}};
    auto pKey = Key(0.25f, 3.0f, 4, "bend");
    pKey->fmT = 0.5f;
    pKey->fmV = 4.0f;
    pKey->bmT = 0.1f;
    pKey->bmV = 2.0f;
    pKey->vertices = {{1, 2, 0.5f, 0.25f}};
    pKey->crop = Res::SCropRect{1, 2, 3, 4};
    pTrack->keys.push_back(std::move(pKey));
    auto pUntagged = Key(1.0f, 7.0f, 0);
    pUntagged->tagValue = 9.0f;
    pTrack->keys.push_back(std::move(pUntagged));
    auto pText = TextKey("caption", "hello");
    pText->v = 5.0f;
    pText->fmV = 6.0f;
    pText->crop = Res::SCropRect{1, 1, 1, 1};
    pText->vertices = {{3, 4, 0, 0}};
    pTrack->keys.push_back(std::move(pText));
    pObject->tracks.push_back(std::move(pTrack));
    function.objects[4] = std::move(pObject);

    const auto pCopy = function.Clone();
    // The clone drops the function's name but keeps its loop flag and duration.
    EXPECT_EQ(pCopy->name, "");
    EXPECT_TRUE(pCopy->loop);
    EXPECT_FLOAT_EQ(pCopy->duration, 2.0f);
    const Res::SAnimFunctionObject& object = *pCopy->objects.at(4);
    EXPECT_EQ(object.objectId, 4);
    // The object's back-pointer to its resource is not carried into the copy; it comes back null.
    EXPECT_EQ(object.resource, nullptr);
    const Res::SAnimLine& track = *object.tracks.at(0);
    EXPECT_EQ(track.kind, kComplexParamGrid);
    EXPECT_TRUE(track.loop);
    EXPECT_EQ(track.loopFrame, 1);
    EXPECT_FLOAT_EQ(track.loopOffset, 0.5f);
    ASSERT_EQ(track.triangles.size(), 1u);
    EXPECT_EQ(track.triangles[0].v2, 2);

    ASSERT_EQ(track.keys.size(), 3u);
    const Res::SFrame& key = *track.keys[0];
    // A different address shows each key was copied rather than shared between the two functions.
    EXPECT_NE(&key, function.objects.at(4)->tracks[0]->keys[0].get());
    EXPECT_FLOAT_EQ(key.t, 0.25f);
    EXPECT_FLOAT_EQ(key.v, 3.0f);
    EXPECT_FLOAT_EQ(key.fmT, 0.5f);
    EXPECT_FLOAT_EQ(key.fmV, 4.0f);
    EXPECT_FLOAT_EQ(key.bmT, 0.1f);
    EXPECT_FLOAT_EQ(key.bmV, 2.0f);
    EXPECT_EQ(key.interp, 4);
    EXPECT_EQ(key.tag, "bend");
    EXPECT_FLOAT_EQ(key.tagValue, 3.0f);
    ASSERT_EQ(key.vertices.size(), 1u);
    EXPECT_FLOAT_EQ(key.vertices[0].tu, 0.5f);
    ASSERT_TRUE(key.crop);
    EXPECT_FLOAT_EQ(key.crop->h, 4.0f);
    EXPECT_FLOAT_EQ(track.keys[1]->tagValue, 0.0f);  // kept only with a tag

    // The text key keeps its dynamic type through the copy. Only t, interp, tag, vertices and text
    // survive; v, fmV and the crop come back reset.
    const auto* pTextCopy = dynamic_cast<const Res::STextFrame*>(track.keys[2].get());
    ASSERT_NE(pTextCopy, nullptr);
    EXPECT_EQ(pTextCopy->text, "hello");
    EXPECT_FLOAT_EQ(pTextCopy->t, 1.5f);
    EXPECT_EQ(pTextCopy->interp, 3);
    EXPECT_EQ(pTextCopy->tag, "caption");
    EXPECT_EQ(pTextCopy->vertices.size(), 1u);
    EXPECT_FLOAT_EQ(pTextCopy->v, 0.0f);
    EXPECT_FLOAT_EQ(pTextCopy->fmV, 0.0f);
    EXPECT_FALSE(pTextCopy->crop);

    // Changing the copy leaves the original alone.
    pCopy->objects.at(4)->ApplyParam("bend", 8.0f);
    // ApplyParam on the copy writes 8 into the key tagged "bend", yet the original key still holds
    // 3.
    EXPECT_FLOAT_EQ(function.objects.at(4)->tracks[0]->keys[0]->v, 3.0f);
}

// Grid parameters are named tag_index_component. A name writes one component of one vertex in the
// keys carrying that tag.
TEST(ComplexAnimRecords, ApplyParamSetsTaggedValuesAndGridVertices)
{
    struct Case
    {
        const char* name;
        int vertices;
        float expectedX3;
    };
    // Only the first case reaches vertex 3. The others miss: the index is past the vertex count,
    // the component letter is unknown, the index is negative, or the tag differs.
    const Case aCases[] = {
        {"grid_wave_3_x", 4, 2.5f},
        {"grid_wave_3_x", 3, 0.0f},  // no vertex 3
        {"grid_wave_3_w", 4, 0.0f},  // no such component
        {"grid_wave_-1_x", 4, 0.0f},
        {"grid_other_3_x", 4, 0.0f},  // another tag
    };
    for (const Case& c : aCases)
    {
        Res::SAnimLine track;
        track.keys.push_back(GridKey("grid_wave", c.vertices));
        track.ApplyParam(c.name, 2.5f);
        const auto& vertices = track.keys[0]->vertices;
        if (vertices.size() > 3)
        {
            EXPECT_FLOAT_EQ(vertices[3].x, c.expectedX3) << c.name;
        }
        // In every case vertices 0 to 2 stay zero, so no write lands on a neighbouring vertex.
        for (size_t i = 0; i < std::min<size_t>(vertices.size(), 3); ++i)
            EXPECT_FLOAT_EQ(vertices[i].x, 0.0f) << c.name;
    }

    Res::SAnimLine track;
    track.keys.push_back(GridKey("grid_wave", 4));
    // The components y, u and v go to the vertex's y, tu and tv fields respectively.
    for (const char* sName : {"grid_wave_1_y", "grid_wave_2_u", "grid_wave_0_v"})
        track.ApplyParam(sName, 0.75f);
    EXPECT_FLOAT_EQ(track.keys[0]->vertices[1].y, 0.75f);
    EXPECT_FLOAT_EQ(track.keys[0]->vertices[2].tu, 0.75f);
    EXPECT_FLOAT_EQ(track.keys[0]->vertices[0].tv, 0.75f);

    // A plain tag sets the value of every key carrying it. For the interpolation-4 key the handles
    // move by the same change: 2 - 1 = 1, so fmV goes from 0.5 to 1.5 and bmV from 1.5 to 2.5. The
    // interpolation-0 key keeps its handles, and the key tagged "other" keeps 1.
    Res::SAnimLine values;
    auto pBezier = Key(0.0f, 1.0f, 4, "lift");
    pBezier->fmV = 0.5f;
    pBezier->bmV = 1.5f;
    values.keys.push_back(std::move(pBezier));
    auto pLinear = Key(1.0f, 1.0f, 0, "lift");
    pLinear->fmV = 0.5f;
    pLinear->bmV = 1.5f;
    values.keys.push_back(std::move(pLinear));
    values.keys.push_back(Key(2.0f, 1.0f, 0, "other"));
    values.ApplyParam("lift", 2.0f);
    EXPECT_FLOAT_EQ(values.keys[0]->v, 2.0f);
    EXPECT_FLOAT_EQ(values.keys[0]->fmV, 1.5f);
    EXPECT_FLOAT_EQ(values.keys[0]->bmV, 2.5f);
    EXPECT_FLOAT_EQ(values.keys[1]->v, 2.0f);
    EXPECT_FLOAT_EQ(values.keys[1]->fmV, 0.5f);
    EXPECT_FLOAT_EQ(values.keys[1]->bmV, 1.5f);
    EXPECT_FLOAT_EQ(values.keys[2]->v, 1.0f);
}

TEST(ComplexAnimRecords, SetTextReachesTaggedKeysOfTextTracksOnly)
{
    Res::SAnimFunctionObject object;
    // Both tracks get identical keys, so only the track kind can explain why one of them is
    // changed and the other is not.
    for (int iKind : {int(kComplexParamText), int(kAnimParamPosX)})
    {
        auto pTrack = std::make_unique<Res::SAnimLine>();
        pTrack->kind = iKind;
        pTrack->keys.push_back(TextKey("caption", "old"));
        pTrack->keys.push_back(TextKey("title", "old"));
        object.tracks.push_back(std::move(pTrack));
    }
    // SetText changes only keys tagged "caption", and only on the text track. The title key and
    // the pos_x track keep "old".
    object.SetText("caption", "new");
    // The cast holds because every key in these tracks was made by TextKey.
    const auto text = [&](size_t uTrack, size_t uKey) {
        return static_cast<const Res::STextFrame&>(*object.tracks[uTrack]->keys[uKey]).text;
    };
    EXPECT_EQ(text(0, 0), "new");
    EXPECT_EQ(text(0, 1), "old");
    EXPECT_EQ(text(1, 0), "old");
}

TEST(ComplexAnimRecords, SubObjectsAreFoundLevelByLevel)
{
    // In the tree, "x" sits two levels deep under a but one level deep under b. "y" is both a
    // direct child of c and a grandchild under z.
    auto pRes = Parse(R"(<animation type="complex"><objs>
          <obj name="a" res=""><obj name="deep" res=""><obj name="x" res=""/></obj></obj>
          <obj name="b" res=""><obj name="x" res=""/></obj>
          <obj name="c" res=""><obj name="y" res=""/><obj name="z" res=""><obj name="y" res=""/></obj></obj>
        </objs><funcs/></animation>)");
    const auto& objects = pRes->GetObjects();
    // Without recursion only top-level objects are looked at, so the nested "x" is not found.
    EXPECT_EQ(pRes->FindObject("b", false), objects[1].get());
    EXPECT_EQ(pRes->FindObject("x", false), nullptr);
    // Each top-level subtree in turn; within it, a level's children before their own.
    EXPECT_EQ(pRes->FindObject("x", true), objects[0]->children[0]->children[0].get());
    // Within c, the direct child y is found before the y nested under z.
    EXPECT_EQ(pRes->FindObject("y", true), objects[2]->children[0].get());
    EXPECT_EQ(pRes->FindObjectById(objects[1]->children[0]->id, true), objects[1]->children[0].get());
    // An id that no object carries gives null rather than any fallback object.
    EXPECT_EQ(pRes->FindObjectById(99, true), nullptr);
    Res::SAnimObject& c = *objects[2];
    // HasScaleDependency only ever raises flags. bY enters as true and stays true. bX stays false
    // until a scale_x entry is added to dependParams.
    bool bX = false;
    bool bY = true;
    c.HasScaleDependency(bX, bY);
    EXPECT_FALSE(bX);
    EXPECT_TRUE(bY);  // never cleared
    c.dependParams = {{kAnimParamAlpha, 0}, {kAnimParamScaleX, 1}};
    c.HasScaleDependency(bX, bY);
    EXPECT_TRUE(bX);
}

TEST(ComplexAnimRecords, TrackAndDependKindsByName)
{
    // Each row gives a name, its track kind and its depend kind. A name that does not match
    // exactly, including "Pos_x" and the empty string, gets the same pair as any unknown name.
    // blend_mode and the offsets are depend kinds only, and grid, text and crop_rect are track
    // kinds only.
    const std::tuple<const char*, int, int> aNames[] = {
        {"pos_x", 0, 0},       {"pos_y", 1, 1},        {"scale_x", 4, 4},    {"scale_y", 5, 5},
        {"angle", 7, 7},       {"alpha", 8, 8},        {"color_r", 9, 9},    {"color_g", 10, 10},
        {"color_b", 11, 11},   {"frame", 15, 15},      {"blend_mode", 14, 16}, {"offset_x", 14, 17},
        {"offset_y", 14, 18},  {"grid", 20, 13},       {"text", 21, 13},     {"crop_rect", 22, 13},
        {"Pos_x", 14, 13},     {"", 14, 13},
    };
    for (const auto& [sName, iTrack, iDepend] : aNames)
    {
        EXPECT_EQ(Res::TrackKindOfName(sName), iTrack) << sName;
        EXPECT_EQ(Res::DependKindOfName(sName), iDepend) << sName;
    }
}

TEST(ComplexAnimRecords, GraphicsAreLoadedOnceAndReleasedByTheLastUnload)
{
    TextureDevice textures;
    // One 4 by 4 solid PNG is written under three paths. No file exists for "missing", so that
    // object must end up without a texture.
    const auto png = EncodePngFromBgra(4, 4, MakeBgra(4, 4, [](int, int) { return 0xFF00FF00u; }));
    textures.Assets().WriteAsset("assets/anims/hero/body.png", png);
    textures.Assets().WriteAsset("assets/shared/arm.png", png);
    textures.Assets().WriteAsset("assets/anims/hero/spark.png", png);
    auto pRes = Parse(R"(<animation type="complex"><objs>
          <obj name="body" res="body"><obj name="arm" res="assets/shared/arm"/></obj>
          <obj name="none" res=""/><obj name="lost" res="missing"/>
          <obj name="torch" res=""><text fname="sans" fsize="12" fstyle="0" format="0"/><depend_params scale_x="1"/><ps/></obj>
        </objs><funcs><func name="f" loop="0"><obj name="torch">
          <ps name="sparks" ver="1.0"><emit name="e" res="spark"/></ps>
        </obj></func></funcs></animation>)");
    const Res::SAnimObject& body = *pRes->GetObjects()[0];

    // A bare res name is looked up under the folder given here, while a res that already holds a
    // path is used as written. An empty res and a missing file both leave the texture empty.
    pRes->LoadGraphic("assets/anims/hero/");
    ASSERT_TRUE(body.texture);
    ASSERT_TRUE(body.children[0]->texture);
    EXPECT_EQ(body.texture, textures.Hub().GetTexture("assets/anims/hero/body"));
    EXPECT_EQ(body.children[0]->texture, textures.Hub().GetTexture("assets/shared/arm"));
    EXPECT_FALSE(pRes->GetObjects()[1]->texture);
    EXPECT_FALSE(pRes->GetObjects()[2]->texture);
    const auto pLoaded = body.texture;
    Res::SAnimObject& torch = *pRes->GetObjects()[3];
    // The same load also readies the text, hands the folder to the particle system and gives its
    // emitter a texture.
    EXPECT_TRUE(torch.text->IsGraphicsLoaded());
    EXPECT_EQ(torch.particleSystem->GetResFolder(), "assets/anims/hero/");
    EXPECT_TRUE(torch.particleSystem->GetEmitters()[0].texture);
    EXPECT_FLOAT_EQ(torch.particleSystem->GetSpawnScaleX(), 1.0f);

    // A second load only raises the count, to 2. Nothing is reloaded from the new folder, and body
    // keeps its first texture.
    pRes->LoadGraphic("assets/elsewhere/");
    EXPECT_EQ(pRes->GetGraphicsCount(), 2);
    EXPECT_EQ(body.texture, pLoaded);  // not loaded again
    // Each unload lowers the count, and only the one that brings it to zero frees the textures,
    // the text graphics and the emitter texture. A further unload leaves the count at zero.
    pRes->UnloadGraphic();
    EXPECT_TRUE(body.texture);
    pRes->UnloadGraphic();
    EXPECT_EQ(pRes->GetGraphicsCount(), 0);
    EXPECT_FALSE(body.texture);
    EXPECT_FALSE(body.children[0]->texture);
    EXPECT_FALSE(torch.text->IsGraphicsLoaded());
    EXPECT_FALSE(torch.particleSystem->GetEmitters()[0].texture);
    pRes->UnloadGraphic();
    EXPECT_EQ(pRes->GetGraphicsCount(), 0);
}

TEST(ComplexAnimRecords, DescriptionsAreSharedThroughTheResourceHub)
{
    TextureDevice textures;
    tinyxml2::XMLDocument document;
    document.Parse(R"(<animation type="complex"><objs><obj name="a" res=""/></objs><funcs/></animation>)");
    // The description is registered in the hub under its path with "_bv_animation___" appended. A
    // second call for the same path returns that cached object and ignores the other document.
    const auto pFirst = Res::ShareFromXml("assets/anims/hero", document);
    ASSERT_TRUE(dynamic_cast<Res*>(pFirst.get()));
    EXPECT_EQ(textures.Hub().Find("assets/anims/hero_bv_animation___"), pFirst);
    tinyxml2::XMLDocument other;
    other.Parse(R"(<animation type="complex"><objs/><funcs/></animation>)");
    EXPECT_EQ(Res::ShareFromXml("assets/anims/hero", other), pFirst);

    // A cached description is taken without reading the stream.
    bV_ByteBuffer buffer;
    buffer.AssignStorage({1, 2, 3});
    bV_ByteReader reader(&buffer);
    EXPECT_EQ(Res::ShareFromBinary("assets/anims/hero", reader), pFirst);
    // The position of 1 shows that only one of the three bytes was consumed before the cached
    // description was returned.
    EXPECT_EQ(buffer.GetPosition(), 1);

    // A file with a single object of id 0 is written, and its leading tag is read off before the
    // call, so ShareFromBinary starts past the tag.
    AnmObject object;
    object.id = 0;
    AnmFile file;
    file.objects = {object};
    std::vector<uint8_t> vBytes = AnmWriter::Write(file);
    buffer.AssignStorage(std::vector<uint8_t>(vBytes));
    bV_ByteReader whole(&buffer);
    std::string sTag;
    ASSERT_TRUE(whole.ReadTag(sTag));
    const auto pRead = Res::ShareFromBinary("assets/anims/villain", whole);
    ASSERT_TRUE(pRead);
    EXPECT_EQ(static_cast<Res&>(*pRead).GetObjects().size(), 1u);
    EXPECT_EQ(textures.Hub().Find("assets/anims/villain_bv_animation___"), pRead);

    vBytes.back() = 9;  // an unknown field of the root where it ends
    buffer.AssignStorage(std::move(vBytes));
    bV_ByteReader damaged(&buffer);
    ASSERT_TRUE(damaged.ReadTag(sTag));
    // A damaged stream returns null, registers nothing in the hub and logs an error naming the
    // path with ".anm" appended.
    EXPECT_FALSE(Res::ShareFromBinary("assets/anims/broken", damaged));
    EXPECT_FALSE(textures.Hub().Find("assets/anims/broken_bv_animation___"));
    EXPECT_TRUE(textures.Assets().LogContains("Error: complex animation file assets/anims/broken.anm is damaged."));
}
