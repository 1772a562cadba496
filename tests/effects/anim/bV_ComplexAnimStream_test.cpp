// Cut-out animations read from ".anm" streams made by the test-only writer: every
// record, the units of key values, the tags collected, embedded particle systems, and
// damaged streams.

#include <gtest/gtest.h>

#include <functional>

#include "core/serialize/bV_ByteBuffer.h"
#include "core/serialize/bV_ByteReader.h"
#include "core/serialize/bV_SerializableResObjectGroup.h"
#include "effects/anim/AnmWriter.h"
#include "effects/anim/bV_ComplexAnimRecords.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "platform/render/bV_VertexList.h"
#include "scene/text/bV_Text.h"
#include "support/AssetSandbox.h"

using Res = bV_ComplexAnimRes;

namespace
{
// Reads the stream as the animation object does: header and kind tag first.
std::unique_ptr<Res> Read(const std::vector<uint8_t>& vBytes, bool& bRead)
{
    bV_ByteBuffer buffer;
    // AssignStorage takes its vector by rvalue, so a copy is moved in and the caller's bytes stay
    // usable for a second read.
    std::vector<uint8_t> vCopy = vBytes;
    buffer.AssignStorage(std::move(vCopy));
    bV_ByteReader reader(&buffer);
    std::string sTag;
    // The kind tag is consumed before ReadBinary, so ReadBinary starts at the first field after
    // it.
    EXPECT_TRUE(reader.ReadTag(sTag));
    auto pResource = std::make_unique<Res>();
    // The result goes to bRead, while the resource is returned even on failure so that tests can
    // inspect it.
    bRead = pResource->ReadBinary(reader, "assets/anims/hero.anm");
    return pResource;
}

std::unique_ptr<Res> Read(const AnmFile& file)
{
    bool bRead = false;
    // The file is serialized with AnmWriter and read back, and it must read successfully.
    auto pResource = Read(AnmWriter::Write(file), bRead);
    EXPECT_TRUE(bRead);
    return pResource;
}

bool Fails(const std::vector<uint8_t>& vBytes)
{
    // bRead starts true, so only a false result from ReadBinary makes this report a failure.
    bool bRead = true;
    Read(vBytes, bRead);
    return !bRead;
}

AnmFile OneTrack(uint8_t uKind, const std::vector<AnmKey>& vKeys)
{
    // A single top-level sub-object with id 0, and one non-looping function "f" that holds just
    // the given track for it. No resource or font table is written.
    AnmObject object;
    object.id = 0;
    AnmTrack track;
    track.kind = uKind;
    track.keys = vKeys;
    AnmFile file;
    file.objects = {object};
    file.functions = {AnmFunction{"f", false, {AnmFunctionObject{0, {track}}}}};
    return file;
}

const Res::SAnimLine& TrackOf(const Res& resource, const std::string& sFunction = "f", int iObject = 0)
{
    return *resource.GetFunctions().at(sFunction)->objects.at(iObject)->tracks.at(0);
}

std::vector<uint16_t> Indices(const Res::SAnimObject& object)
{
    // An empty vector stands for a sub-object that got no mesh.
    return object.meshIndices ? object.meshIndices->m_vIndices : std::vector<uint16_t>{};
}

PrstFile Sparks()
{
    PrstEmitter emitter;
    // The emitter names its texture by index 7, which only the stream's resource table turns into
    // a file name.
    emitter.resIndex = 7;
    PrstFile file;
    file.name = "sparks";
    file.ver = "1.0";
    file.emitters = {emitter};
    return file;
}
} // namespace

TEST(ComplexAnimStream, ReadsTheSubObjectTree)
{
    AssetSandbox sandbox;
    AnmObject arm;
    arm.id = 2;
    // The texture is given as an index into the table below (4 for body.png, 5 for arm.png), not
    // as a name.
    arm.resIndex = 5;
    arm.frame = 3;
    arm.animTag = "hand";
    arm.blurTag = "arm_blur";
    AnmObject body;
    body.id = 1;
    body.drawOffX = 4.0f;
    body.drawOffY = -2.0f;
    body.blendMode = 2;
    body.posX = 10.0f;
    body.posY = 20.0f;
    body.posZ = 3.0f;
    body.resIndex = 4;
    body.subFunc = 1;
    body.sbfLoop = 1;
    body.dependParams = {{4, 1}, {8, 0}};
    body.resTag = "skin";
    body.blur = 1.5f;
    body.grayscale = 1;
    // A negative width is kept as written; the reading checks -5 below.
    body.crop = std::array<int16_t, 4>{10, 20, -5, 40};
    body.grayscaleTag = "gray";
    body.children = {arm};
    AnmObject shadow;
    shadow.id = 3;
    // shadow repeats "skin", and the tag is still collected once.
    shadow.resTag = "skin";
    AnmFile file;
    file.calcType = 1;
    file.resources = {{4, "body.png"}, {5, "arm.png"}};
    file.objects = {body, shadow};
    auto pRes = Read(file);

    EXPECT_TRUE(pRes->GetCalcType());
    ASSERT_EQ(pRes->GetObjects().size(), 2u);
    const Res::SAnimObject& b = *pRes->GetObjects()[0];
    EXPECT_EQ(b.id, 1);
    EXPECT_EQ(b.res, "body.png");
    EXPECT_EQ(b.resIndex, 4);
    EXPECT_FLOAT_EQ(b.drawOffX, 4.0f);
    EXPECT_FLOAT_EQ(b.drawOffY, -2.0f);
    EXPECT_EQ(b.blendMode, 2);
    EXPECT_FLOAT_EQ(b.posX, 10.0f);
    EXPECT_FLOAT_EQ(b.posY, 20.0f);
    EXPECT_FLOAT_EQ(b.posZ, 3.0f);
    EXPECT_TRUE(b.subFunc);
    EXPECT_TRUE(b.sbfLoop);
    EXPECT_FLOAT_EQ(b.blur, 1.5f);
    EXPECT_TRUE(b.grayscale);
    EXPECT_TRUE(b.cropInit);
    EXPECT_FLOAT_EQ(b.crop.w, -5.0f);
    EXPECT_FLOAT_EQ(b.crop.h, 40.0f);
    ASSERT_EQ(b.dependParams.size(), 2u);
    EXPECT_EQ(b.dependParams[0].kind, 4);
    EXPECT_EQ(b.dependParams[0].flag, 1);
    EXPECT_EQ(b.dependParams[1].kind, 8);
    // Every sub-object read from a stream is expected to start dirty.
    EXPECT_TRUE(b.dirty);
    EXPECT_EQ(b.resource, pRes.get());
    EXPECT_EQ(b.parent, nullptr);
    // No particles were written, so the flag stays false.
    EXPECT_FALSE(b.hasParticleSystem);

    ASSERT_EQ(b.children.size(), 1u);
    const Res::SAnimObject& a = *b.children[0];
    EXPECT_EQ(a.parent, &b);
    EXPECT_EQ(a.resource, pRes.get());
    EXPECT_EQ(a.res, "arm.png");
    EXPECT_EQ(a.frame, 3);
    EXPECT_EQ(a.animTag, "hand");
    // arm writes no crop, so cropInit stays false.
    EXPECT_FALSE(a.cropInit);

    EXPECT_EQ(pRes->GetResTags(), std::vector<std::string>{"skin"});
    // The blur tag is collected from the child as well as from top-level objects.
    EXPECT_EQ(pRes->GetBlurTags(), std::vector<std::string>{"arm_blur"});
    EXPECT_EQ(pRes->GetGrayscaleTags(), std::vector<std::string>{"gray"});
    // With false, only top-level sub-objects are searched, so the child id 2 is not found.
    EXPECT_EQ(pRes->FindObjectById(2, false), nullptr);
    EXPECT_EQ(pRes->FindObjectById(2, true), &a);
}

TEST(ComplexAnimStream, TextTakesItsFontFromTheTableAndItsStyleFromBytes)
{
    AssetSandbox sandbox;
    AnmText text;
    text.fontIndex = 2;
    text.fontSize = 18;
    text.fontType = 1;
    text.format = 6;
    // Colour bytes are divided by 255: 255, 0 and 51 become 1.0, 0.0 and 0.2, and outline alpha
    // 102 becomes 0.4.
    text.color = std::array<uint8_t, 3>{255, 0, 51};
    text.lineSpacing = 1.25f;
    text.outline = std::array<uint8_t, 4>{0, 255, 0, 102};
    text.outlineSize = 3;
    text.shadow = std::array<uint8_t, 4>{255, 255, 0, 255};
    text.shadowPos = std::array<uint8_t, 2>{2, 5};
    text.x = -7;
    text.y = 9;
    text.maxWidth = 120;
    AnmObject labelled;
    labelled.id = 0;
    labelled.text = text;
    AnmObject unknownFont;
    unknownFont.id = 1;
    unknownFont.text = AnmText{};
    // Index 9 is in no font table entry, so the font resource is only the bare "assets/fonts/"
    // prefix.
    unknownFont.text->fontIndex = 9;
    AnmFile file;
    // "serif" and "alt_serif" share index 2, and "serif" is written first.
    file.fonts = {{"serif", 2}, {"sans", 1}, {"alt_serif", 2}};
    file.objects = {labelled, unknownFont};
    auto pRes = Read(file);

    const Res::SAnimObject& o = *pRes->GetObjects()[0];
    ASSERT_TRUE(o.text);
    // The first entry in name order with the index.
    EXPECT_EQ(o.text->GetRes(), "assets/fonts/alt_serif");
    const bV_TextStyle& style = o.text->GetStyle();
    EXPECT_EQ(style.fontsize, 18);
    EXPECT_EQ(style.fonttype, 1);
    EXPECT_EQ(style.align, 2);
    EXPECT_EQ(style.align_v, 1);
    EXPECT_FLOAT_EQ(style.fontcolor_r, 1.0f);
    EXPECT_FLOAT_EQ(style.fontcolor_g, 0.0f);
    EXPECT_FLOAT_EQ(style.fontcolor_b, 0.2f);
    EXPECT_FLOAT_EQ(style.linespacing, 1.25f);
    EXPECT_TRUE(style.display_outline);
    EXPECT_FLOAT_EQ(style.outline_color_g, 1.0f);
    EXPECT_FLOAT_EQ(style.outline_alpha, 0.4f);
    EXPECT_EQ(style.outline_size, 3);
    EXPECT_TRUE(style.display_shadow);
    EXPECT_FLOAT_EQ(style.shadow_color_b, 0.0f);
    EXPECT_FLOAT_EQ(style.shadow_pos_x, 2.0f);
    EXPECT_FLOAT_EQ(style.shadow_pos_y, 5.0f);
    EXPECT_FLOAT_EQ(o.textOffsetX, -7.0f);
    EXPECT_FLOAT_EQ(o.textOffsetY, 9.0f);
    EXPECT_EQ(o.text->GetMaxWidth(), 120);

    const Res::SAnimObject& u = *pRes->GetObjects()[1];
    ASSERT_TRUE(u.text);
    EXPECT_EQ(u.text->GetRes(), "assets/fonts/");
    // A default-built AnmText enables no outline.
    EXPECT_FALSE(u.text->GetStyle().display_outline);
}

TEST(ComplexAnimStream, KeyValuesPassTheTrackKindsConversion)
{
    struct Case
    {
        uint8_t kind;
        AnmKey key;
        float v;
    };
    // Kind 7 turns degrees into radians with 3.141592, so 180 gives 3.141592. Kinds 9 and 8 divide
    // a byte by 255 (255 gives 1, 51 gives 0.2). Kinds 0 and 1 keep raw byte and short values. A
    // key with no value gives 1 for kinds 4 and 11 and 0 for kind 0.
    const Case aCases[] = {
        {7, AnmKey().V(180.0f), 3.141592f},  // degrees, with the single-precision constant
        {9, AnmKey().VU8(255), 1.0f},
        {8, AnmKey().VU8(51), 0.2f},
        {0, AnmKey().VU8(255), 255.0f},
        {1, AnmKey().VS16(-300), -300.0f},
        {4, AnmKey(), 1.0f},  // a scale without value stays at 1
        {0, AnmKey(), 0.0f},
        {11, AnmKey(), 1.0f},
        {15, AnmKey().V(2.0f), 2.0f},
    };
    AssetSandbox sandbox;
    for (const Case& c : aCases)
    {
        // Each case is a fresh one-key stream, so cases cannot affect each other.
        auto pRes = Read(OneTrack(c.kind, {c.key}));
        const Res::SAnimLine& track = TrackOf(*pRes);
        EXPECT_EQ(track.kind, c.kind);
        // Closer than the distance between 3.141592 and pi.
        EXPECT_NEAR(track.keys[0]->v, c.v, 1e-7) << "kind " << int(c.kind);
    }
}

TEST(ComplexAnimStream, HandlesFollowTheMarker)
{
    AssetSandbox sandbox;
    // Interpolation 0 ignores the written handles of 9: both handle times become the key's time
    // 0.5 and both handle values its value.
    AnmKey linear = AnmKey(0.5f).V(2.0f).Interp(0);
    linear.bmT = linear.bmV = linear.fmT = linear.fmV = 9.0f;
    // Interpolation 4 with no handles written leaves handle times and values at 0, unlike the XML
    // reader, where missing handles take the key's own time and value.
    const AnmKey bezierBare = AnmKey(1.0f).V(3.0f).Interp(4);
    // Handle values pass the same kind-7 conversion as the value: 45 becomes 45 * 3.141592 / 180
    // and 180 becomes 3.141592, while the times stay 1.5 and 2.5.
    AnmKey bezier = AnmKey(2.0f).V(90.0f).Interp(4);
    bezier.bmT = 1.5f;
    bezier.bmVS16 = 45;
    bezier.fmT = 2.5f;
    bezier.fmV = 180.0f;
    auto pRes = Read(OneTrack(7, {linear, bezierBare, bezier}));
    const auto& keys = TrackOf(*pRes).keys;

    EXPECT_FLOAT_EQ(keys[0]->fmT, 0.5f);
    EXPECT_FLOAT_EQ(keys[0]->bmT, 0.5f);
    EXPECT_FLOAT_EQ(keys[0]->fmV, keys[0]->v);
    EXPECT_FLOAT_EQ(keys[0]->bmV, keys[0]->v);
    EXPECT_EQ(keys[1]->interp, 4);
    EXPECT_FLOAT_EQ(keys[1]->fmV, 0.0f);
    EXPECT_FLOAT_EQ(keys[1]->bmT, 0.0f);
    EXPECT_FLOAT_EQ(keys[2]->bmT, 1.5f);
    EXPECT_FLOAT_EQ(keys[2]->bmV, 45.0f * 3.141592f / 180.0f);
    EXPECT_FLOAT_EQ(keys[2]->fmT, 2.5f);
    EXPECT_FLOAT_EQ(keys[2]->fmV, 3.141592f);
}

TEST(ComplexAnimStream, TracksFunctionsAndTheirDurations)
{
    AssetSandbox sandbox;
    AnmTrack late;
    late.kind = 0;
    late.loop = 1;
    late.loopFrame = 1;
    // Key times 0, 3 and 1 make this track hold the function's latest key.
    late.keys = {AnmKey(0.0f), AnmKey(3.0f), AnmKey(1.0f)};
    AnmTrack pastEnd;
    pastEnd.kind = 1;
    // loop_frame 5 with three keys is out of range and reads as 0.
    pastEnd.loopFrame = 5;
    pastEnd.keys = {AnmKey(0.0f), AnmKey(1.0f), AnmKey(2.0f)};
    AnmTrack crop;
    crop.kind = 22;
    crop.keys = {AnmKey(0.5f).Crop(10, 20, -5, 40), AnmKey(0.7f)};
    AnmTrack before;
    before.kind = 7;
    before.kindAfterKeys = true;
    // The kind is written after the keys, so the 180 is read before the reader knows this track is
    // kind 7.
    before.keys = {AnmKey(0.0f).V(180.0f), AnmKey(0.1f)};
    AnmTrack lateText;
    lateText.kind = 21;
    lateText.kindAfterKeys = true;
    lateText.keys = {AnmKey(0.0f).V(4.0f).Tag("late")};
    AnmTrack text;
    text.kind = 21;
    text.keys = {AnmKey(0.0f).Interp(2).Tag("caption").Text("hello")};
    AnmObject a;
    a.id = 0;
    AnmObject b;
    b.id = 1;
    AnmFile file;
    file.objects = {a, b};
    // The third function reuses the name "walk" and replaces the first.
    file.functions = {
        AnmFunction{"walk", true, {AnmFunctionObject{0, {late, pastEnd}}, AnmFunctionObject{1, {crop, before}}}},
        AnmFunction{"talk", false, {AnmFunctionObject{1, {text}}, AnmFunctionObject{0, {lateText}}}},
        AnmFunction{"walk", false, {AnmFunctionObject{1, {text}}}},
    };
    auto pRes = Read(file);

    ASSERT_EQ(pRes->GetFunctions().size(), 2u);
    // The later function of the same name wins.
    EXPECT_FALSE(pRes->GetFunctions().at("walk")->loop);
    EXPECT_EQ(pRes->GetFunctions().at("walk")->objects.count(0), 0u);

    // Dropping the replacing "walk" lets the first one be checked.
    file.functions.pop_back();
    pRes = Read(file);
    const Res::SFunction& walk = *pRes->GetFunctions().at("walk");
    EXPECT_EQ(walk.name, "walk");
    EXPECT_TRUE(walk.loop);
    // The largest key time across walk's tracks is the 3 in "late"; the other times (0, 1, 2, 0.5,
    // 0.7, 0.1) are all smaller.
    EXPECT_FLOAT_EQ(walk.duration, 3.0f);
    const auto& lines = walk.objects.at(0)->tracks;
    EXPECT_TRUE(lines[0]->loop);
    EXPECT_EQ(lines[0]->loopFrame, 1);
    EXPECT_EQ(lines[1]->loopFrame, 0);
    EXPECT_EQ(walk.objects.at(0)->resource, pRes.get());

    const auto& second = walk.objects.at(1)->tracks;
    ASSERT_TRUE(second[0]->keys[0]->crop);
    EXPECT_FLOAT_EQ(second[0]->keys[0]->crop->x, 10.0f);
    EXPECT_FLOAT_EQ(second[0]->keys[0]->crop->w, -5.0f);
    EXPECT_FLOAT_EQ(second[0]->keys[0]->crop->h, 40.0f);
    EXPECT_FALSE(second[0]->keys[1]->crop);
    // Keys read before their track's kind are not converted.
    EXPECT_EQ(second[1]->kind, 7);
    EXPECT_FLOAT_EQ(second[1]->keys[0]->v, 180.0f);

    const Res::SFunction& talk = *pRes->GetFunctions().at("talk");
    const auto* pText = dynamic_cast<const Res::STextFrame*>(talk.objects.at(1)->tracks[0]->keys[0].get());
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->text, "hello");
    EXPECT_EQ(pText->interp, 2);
    // A text track whose keys came before its kind still holds text keys only.
    const auto& readLate = *talk.objects.at(0)->tracks[0];
    EXPECT_EQ(readLate.kind, kComplexParamText);
    const auto* pLate = dynamic_cast<const Res::STextFrame*>(readLate.keys[0].get());
    ASSERT_NE(pLate, nullptr);
    EXPECT_EQ(pLate->tag, "late");
    // Only talk's keys carry tags, and "caption" is written before "late".
    EXPECT_EQ(pRes->GetKeyTags(), (std::vector<std::string>{"caption", "late"}));
}

TEST(ComplexAnimStream, TaggedKeysKeepTheirValueAndAreCollectedOnce)
{
    AssetSandbox sandbox;
    auto pRes = Read(OneTrack(8, {AnmKey(0.0f).VU8(102).Tag("fade"), AnmKey(1.0f).Tag("glow"), AnmKey(2.0f).Tag("fade"),
                                 AnmKey(3.0f)}));
    const auto& keys = TrackOf(*pRes).keys;
    // Kind 8 divides the byte 102 by 255, giving 0.4; the key with no value has the tag value 1.
    EXPECT_FLOAT_EQ(keys[0]->tagValue, 0.4f);
    EXPECT_FLOAT_EQ(keys[1]->tagValue, 1.0f);
    // "fade" appears twice but is collected once, and the untagged last key adds nothing.
    EXPECT_EQ(pRes->GetKeyTags(), (std::vector<std::string>{"fade", "glow"}));
}

TEST(ComplexAnimStream, GridTracksGiveTheirSubObjectMeshTrianglesThatEveryKeyCanDraw)
{
    AssetSandbox sandbox;
    const std::vector<AnmVertex> vFour = {{0, 0, 0, 0}, {8, 0, 1, 0}, {0, 8, 0, 1}, {8, 8, 1, 1}};
    AnmTrack grid;
    grid.kind = 20;
    grid.keys = {AnmKey(0.0f).Vertices(vFour), AnmKey(1.0f).Vertices(vFour)};
    // (1,4,2) names a fifth vertex that no key has, so it is never kept.
    grid.triangles = {{0, 1, 2}, {3, 2, 1}, {1, 4, 2}};
    AnmObject cloth;
    cloth.id = 0;
    AnmObject child;
    child.id = 7;
    cloth.children = {child};
    AnmTrack childGrid = grid;
    // The child's copy loses vertex 3 in its second key.
    childGrid.keys[1].vertices.pop_back();
    AnmFile file;
    file.objects = {cloth};
    // A function object can refer to the nested sub-object by its id, 7.
    file.functions = {AnmFunction{"wave", true, {AnmFunctionObject{0, {grid}}, AnmFunctionObject{7, {childGrid}}}}};
    auto pRes = Read(file);

    const Res::SAnimObject& c = *pRes->GetObjects()[0];
    // Both keys have four vertices, so (0,1,2) and (3,2,1) are kept.
    EXPECT_EQ(Indices(c), (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
    // The second key has three vertices: only the first triangle can be drawn at every key.
    EXPECT_EQ(Indices(*c.children[0]), (std::vector<uint16_t>{0, 1, 2}));
    const auto& key = *TrackOf(*pRes, "wave").keys[0];
    ASSERT_EQ(key.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(key.vertices[3].x, 8.0f);
    EXPECT_FLOAT_EQ(key.vertices[3].tv, 1.0f);
    EXPECT_TRUE(sandbox.LogContains("mesh triangles of the animation sub-object 7"));
}

TEST(ComplexAnimStream, EmbeddedParticleSystemsMoveToTheirSubObject)
{
    AssetSandbox sandbox;
    AnmParticles particles;
    // Written as -1, the start key is read back as 65535.
    particles.startKey = -1;
    particles.free = 1;
    particles.processLoop = 1;
    particles.system = AnmWriter::PrstRoot(Sparks());
    AnmObject torch;
    torch.id = 0;
    torch.particles = particles;
    AnmObject plain;
    plain.id = 1;
    // AnmParticles::System leaves the free and process-loop flags unset, so they read as false
    // below.
    plain.particles = AnmParticles::System(AnmWriter::PrstRoot(Sparks()));
    plain.particles->startKey = 2;
    AnmFile file;
    file.resources = {{7, "spark.png"}};
    file.objects = {torch, plain};
    auto pRes = Read(file);

    const Res::SAnimObject& t = *pRes->GetObjects()[0];
    ASSERT_TRUE(t.hasParticleSystem);
    ASSERT_TRUE(t.particleSystem);
    EXPECT_TRUE(t.particleSystem->IsEmbedded());
    EXPECT_EQ(t.particleSystem->GetName(), "sparks");
    // The emitter's texture index 7 is resolved through the stream's resource table.
    EXPECT_EQ(t.particleSystem->GetEmitters()[0].res, "spark.png");
    EXPECT_EQ(t.psStartKey, 65535);
    EXPECT_TRUE(t.particleFree);
    EXPECT_TRUE(t.psProcessLoop);
    const Res::SAnimObject& p = *pRes->GetObjects()[1];
    EXPECT_EQ(p.psStartKey, 2);
    EXPECT_FALSE(p.particleFree);
    EXPECT_FALSE(p.psProcessLoop);
}

TEST(ComplexAnimStream, AStreamWithoutTextureNamesLeavesEveryNameEmpty)
{
    AssetSandbox sandbox;
    AnmObject torch;
    torch.id = 0;
    torch.resIndex = 7;
    torch.particles = AnmParticles::System(AnmWriter::PrstRoot(Sparks()));
    AnmFile file;
    file.objects = {torch};
    // With no resource table in the stream, names stay empty and there is no name table at all.
    EXPECT_EQ(Read(file)->GetObjects()[0]->res, "");
    EXPECT_EQ(Read(file)->GetResourceNames(), nullptr);

    file.resources = {{7, "spark.png"}};
    // The table now comes after the objects, so names are not resolved for objects or emitters
    // that were read earlier.
    file.resourcesAfterObjects = true;
    auto pRes = Read(file);
    EXPECT_EQ(pRes->GetObjects()[0]->res, "");
    EXPECT_EQ(pRes->GetObjects()[0]->particleSystem->GetEmitters()[0].res, "");
    ASSERT_NE(pRes->GetResourceNames(), nullptr);
    // The table is still kept and can resolve index 7 once reading is done.
    EXPECT_EQ(pRes->GetResourceNames()->GetName(7), "spark.png");
}

TEST(ComplexAnimStream, DamagedStreamsFailAndAreLogged)
{
    AssetSandbox sandbox;
    // Builds a stream with one sub-object changed by the given function, so each case damages only
    // one part.
    const auto withObject = [](const std::function<void(AnmObject&)>& change) {
        AnmObject object;
        object.id = 0;
        change(object);
        AnmFile file;
        file.objects = {object};
        return AnmWriter::Write(file);
    };
    PrstFile versionZero = Sparks();
    versionZero.ver = "0.9";
    std::vector<uint8_t> vCutSystem = AnmWriter::PrstRoot(Sparks());
    // Half of a valid system, so its reading runs out of data partway through.
    vCutSystem.resize(vCutSystem.size() / 2);
    // A system that stops reading at a field it does not know, after its version.
    TagStreamWriter unknownInSystem;
    unknownInSystem.Id(3).Str("1.0").Id(99);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> vCases = {
        {"unknown object field", withObject([](AnmObject& o) { o.extra = {20, 1}; })},
        {"unknown particle field",
         withObject([](AnmObject& o) {
             o.particles = AnmParticles::System(AnmWriter::PrstRoot(Sparks()));
             o.particles->extra = {7};
         })},
        {"particle system of version 0",
         withObject([&](AnmObject& o) { o.particles = AnmParticles::System(AnmWriter::PrstRoot(versionZero)); })},
        {"particle system with an unknown field",
         withObject([&](AnmObject& o) { o.particles = AnmParticles::System(unknownInSystem.Bytes()); })},
        {"particle system cut short", withObject([&](AnmObject& o) { o.particles = AnmParticles::System(vCutSystem); })},
    };
    // Cut inside a value, and a list whose count is far beyond the data.
    std::vector<uint8_t> vCut = AnmWriter::Write(OneTrack(7, {AnmKey(1.0f).V(2.0f)}));
    // Removes the last seven bytes of a valid one-key stream.
    vCut.resize(vCut.size() - 7);
    vCases.push_back({"cut inside a value", vCut});
    TagStreamWriter shortStart;
    // Written by hand so that the particle start key gets a single byte.
    shortStart.Header(1, "complex").Id(4).U16(1).Id(1).U16(0).Id(14).Id(1).U8(5);
    vCases.push_back({"short particle start key", shortStart.Bytes()});
    TagStreamWriter huge;
    // A count of 65535 is followed by only one more field, so the reader must fail, not read past
    // the data.
    huge.Header(1, "complex").Id(4).U16(65535).Id(1).U16(0);
    vCases.push_back({"count beyond the data", huge.Bytes()});
    TagStreamWriter badRoot;
    // Field 7 is not a root field the reader knows.
    badRoot.Header(1, "complex").Id(7).U8(1);
    vCases.push_back({"unknown root field", badRoot.Bytes()});

    for (const Case& c : vCases)
    {
        // Clearing the log makes each case's message check see only that case's output.
        sandbox.ClearLog();
        EXPECT_TRUE(Fails(c.bytes)) << c.what;
        EXPECT_TRUE(sandbox.LogContains("Error: complex animation file assets/anims/hero.anm is damaged.")) << c.what;
    }
}

TEST(ComplexAnimStream, AStreamEndingWhereAFieldIdIsExpectedIsWhole)
{
    AssetSandbox sandbox;
    std::vector<uint8_t> vBytes = AnmWriter::Write(OneTrack(0, {AnmKey(2.0f)}));
    // Drops the end markers of the function list's last records and of the root.
    vBytes.resize(vBytes.size() - 4);
    bool bRead = false;
    auto pRes = Read(vBytes, bRead);
    // A stream that ends exactly where a field id would be read counts as complete, and the key
    // still gives the duration 2.
    EXPECT_TRUE(bRead);
    EXPECT_FLOAT_EQ(pRes->GetFunctions().at("f")->duration, 2.0f);
}
