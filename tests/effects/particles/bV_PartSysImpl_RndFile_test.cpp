// The two file forms of the curve-driven particle system: ".prst" streams (made by the
// test-only writer) and the XML form, with their defaults and damaged input.

#include <gtest/gtest.h>

#include "core/serialize/bV_ByteBuffer.h"
#include "core/serialize/bV_ByteReader.h"
#include "effects/particles/PrstWriter.h"
#include "effects/particles/RndXml.h"

namespace
{
// Reads the stream as the particle object does: header and tag first.
std::unique_ptr<Rnd> ReadPrst(const std::vector<uint8_t>& vBytes, bool& bRead)
{
    // AssignStorage takes its storage by move and the caller's bytes are const, so a copy is
    // handed over instead.
    bV_ByteBuffer buffer;
    std::vector<uint8_t> vCopy = vBytes;
    buffer.AssignStorage(std::move(vCopy));
    bV_ByteReader reader(&buffer);
    std::string sTag;
    // The tag is read here, outside LoadBinary, so LoadBinary begins at the root object; a bad tag
    // is only an expectation failure and LoadBinary still runs and reports through bRead.
    EXPECT_TRUE(reader.ReadTag(sTag));
    EXPECT_EQ(sTag, "rnd");
    // false gives a system that is not embedded, which the first test expects to be playing once
    // it has loaded.
    auto pSystem = std::make_unique<Rnd>(false);
    // The system is returned even when the load fails, so the damaged-stream test can judge bRead
    // alone.
    bRead = pSystem->LoadBinary(reader);
    return pSystem;
}

// For well-formed files: the file is written with PrstWriter, read back, and any reported load
// failure fails the test.
std::unique_ptr<Rnd> ReadPrst(const PrstFile& file)
{
    bool bRead = false;
    auto pSystem = ReadPrst(PrstWriter::Write(file), bRead);
    EXPECT_TRUE(bRead);
    return pSystem;
}

// An emitter with every optional record filled, used as a full sample. The first test's assertions
// show where its ids land: group delta 21 on PosDelta, 27 on EmitterAccelerationDelta, and curve
// 43 on PartCount.
PrstEmitter Fountain()
{
    PrstEmitter emitter;
    emitter.index = 4;
    emitter.posMode = 1;
    // Resource 7 is resolved through the file's group into the emitter's res string, "drop.png" in
    // the first test.
    emitter.resIndex = 7;
    emitter.frameIndex = 2;
    emitter.lifetime = 2.5f;
    emitter.loop = true;
    emitter.preprocessTime = 0.25f;
    emitter.blendmode = 2;
    emitter.groupDeltas = {{21, 1.5f}, {27, 0.75f}};
    // Two keys, so the curve is not single. Key 0 carries only a forward handle (0.2, 4), and key
    // 1 only a backward handle (0.8, 6), so each key also shows what an absent handle turns into.
    emitter.curves[43] = PrstCurve{0.5f, true, {PrstKey{0.0f, 3.0f, PrstHandle{0.2f, 4.0f}, std::nullopt},
                                                PrstKey{1.0f, 5.0f, std::nullopt, PrstHandle{0.8f, 6.0f}}}};
    // Link fields in order: target index 9, fraction 0.5, start time 0.1, period time 0.2, startup
    // mode 1.
    emitter.links = {PrstLink{9, 0.5f, 0.1f, 0.2f, 1}};
    // Mask fields in order: resource 8, frame index 3, angle 0.5, scale 2 by 3, blend mode 1.
    emitter.mask = PrstMask{8, 3, 0.5f, 2.0f, 3.0f, 1};
    return emitter;
}
} // namespace

TEST(RndBinaryFile, ReadsEveryRecordOfTheStream)
{
    PrstFile file;
    file.name = "fountain";
    // The version text "1.3" is read as major 1 and minor 3.
    file.ver = "1.3";
    file.free = true;
    file.resources = {{7, "drop.png"}, {8, "fx/shape"}};
    PrstEmitter target;
    target.index = 9;
    // Index 9 is the fountain's link target; level 1 puts it beneath the level-0 fountain, which
    // then becomes its parent.
    target.level = 1;
    file.emitters = {Fountain(), target};
    auto pSystem = ReadPrst(file);

    EXPECT_EQ(pSystem->GetName(), "fountain");
    EXPECT_EQ(pSystem->GetVerMajor(), 1);
    EXPECT_EQ(pSystem->GetVerMinor(), 3);
    EXPECT_TRUE(pSystem->IsFree());
    ASSERT_EQ(pSystem->GetEmitters().size(), 2u);
    const Rnd::SEmitter& e = Emitter(*pSystem, 0);
    EXPECT_EQ(e.index, 4);
    EXPECT_EQ(e.posMode, 1);
    // Fountain never sets a level, so 0 comes from the format's default.
    EXPECT_EQ(e.level, 0);
    EXPECT_EQ(e.res, "drop.png");
    EXPECT_EQ(e.resIndex, 7);
    EXPECT_EQ(e.frameIndex, 2);
    EXPECT_FLOAT_EQ(e.lifetime, 2.5f);
    // Fountain sets no playing flag, yet the emitter plays.
    EXPECT_TRUE(e.playing);
    EXPECT_TRUE(e.loop);
    EXPECT_FLOAT_EQ(e.preprocessTime, 0.25f);
    EXPECT_EQ(e.blendmode, 2);
    EXPECT_FLOAT_EQ(e.deltas[Rnd::PosDelta], 1.5f);
    EXPECT_FLOAT_EQ(e.deltas[Rnd::EmitterAccelerationDelta], 0.75f);
    // No record for ScaleDelta, so it stays 0.
    EXPECT_FLOAT_EQ(e.deltas[Rnd::ScaleDelta], 0.0f);

    const Rnd::SParam& count = e.curves[Rnd::PartCount];
    EXPECT_FLOAT_EQ(count.delta, 0.5f);
    EXPECT_TRUE(count.loop);
    // single is false because the curve has two keys.
    EXPECT_FALSE(count.single);
    ASSERT_EQ(count.keys.size(), 2u);
    // A handle that is there gives its values; one that is not, the key's own.
    EXPECT_FLOAT_EQ(count.keys[0].mfV, 4.0f);
    EXPECT_FLOAT_EQ(count.keys[0].mfT, 0.2f);
    EXPECT_FLOAT_EQ(count.keys[0].mbV, 3.0f);
    EXPECT_FLOAT_EQ(count.keys[1].mbV, 6.0f);
    EXPECT_FLOAT_EQ(count.keys[1].mfV, 5.0f);

    ASSERT_EQ(e.links.size(), 1u);
    EXPECT_EQ(e.links[0].index, 9);
    EXPECT_FLOAT_EQ(e.links[0].fraction, 0.5f);
    EXPECT_FLOAT_EQ(e.links[0].startTime, 0.1f);
    EXPECT_FLOAT_EQ(e.links[0].periodTime, 0.2f);
    EXPECT_EQ(e.links[0].startupMode, 1);
    EXPECT_EQ(Emitter(*pSystem, 1).parent, &e) << "a level-0 emitter is the parent of its links' targets";

    EXPECT_TRUE(e.mask.present);
    EXPECT_EQ(e.mask.res, "fx/shape");
    EXPECT_EQ(e.mask.frameIndex, 3);
    EXPECT_FLOAT_EQ(e.mask.angle, 0.5f);
    EXPECT_FLOAT_EQ(e.mask.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(e.mask.scaleY, 3.0f);
    EXPECT_EQ(e.mask.blendmode, 1);
    // The target emitter had no mask record, so present stays false.
    EXPECT_FALSE(Emitter(*pSystem, 1).mask.present);
    EXPECT_TRUE(pSystem->IsPlaying()) << "a system that is not embedded starts itself";
}

TEST(RndBinaryFile, AbsentFieldsTakeTheFormatsDefaults)
{
    PrstFile file;
    PrstEmitter emitter;
    // Keys without a value start at the curve's default, 1 for alpha.
    emitter.curves[60] = PrstCurve{std::nullopt, std::nullopt, {PrstKey{0.0f, std::nullopt, PrstHandle{}, PrstHandle{}}}};
    // The key has a value of 0.4 and an empty forward handle; the SpeedX case and the handle check
    // below read this curve.
    emitter.curves[51] = PrstCurve{std::nullopt, std::nullopt, {PrstKey{0.0f, 0.4f, PrstHandle{}, std::nullopt}}};
    // A curve record with no keys at all.
    emitter.curves[44] = PrstCurve{};
    file.emitters = {emitter};
    // A second emitter with every field at its default and one all-default link, for the
    // link-index default.
    file.emitters.push_back(PrstEmitter{});
    file.emitters.back().links = {PrstLink{}};
    auto pSystem = ReadPrst(file);

    EXPECT_EQ(pSystem->GetVerMajor(), 0) << "no version text";
    EXPECT_EQ(pSystem->GetVerMinor(), 0);
    const Rnd::SEmitter& e = Emitter(*pSystem, 0);
    // An emitter without an index record gets 0xFFFF.
    EXPECT_EQ(e.index, 0xFFFF);
    EXPECT_EQ(e.res, "") << "no group";
    struct Case
    {
        Rnd::Curve curve;
        float fValue;
    };
    // Scale, colour and alpha default to 1, and the rest to 0. SpeedX takes its key's 0.4. Every
    // curve, with or without a record, is expected to be single and to hold its value at any time.
    const Case aCases[] = {{Rnd::ScaleX, 1.0f}, {Rnd::ScaleY, 1.0f}, {Rnd::ColorR, 1.0f}, {Rnd::ColorG, 1.0f},
                           {Rnd::ColorB, 1.0f}, {Rnd::Alpha, 1.0f},  {Rnd::PosX, 0.0f},   {Rnd::Gravity, 0.0f},
                           {Rnd::PartLifetime, 0.0f}, {Rnd::SpeedX, 0.4f}};
    for (const Case& c : aCases)
    {
        const Rnd::SParam& curve = e.curves[c.curve];
        EXPECT_TRUE(curve.single) << c.curve;
        EXPECT_FLOAT_EQ(curve.Evaluate(0.3f), c.fValue) << c.curve;
    }
    // A handle record without a value takes the key's value only when it differs from the default.
    EXPECT_FLOAT_EQ(e.curves[Rnd::Alpha].keys[0].mfV, 0.0f);
    // Traced: alpha's key is 1, its default, so the empty handle gives 0; SpeedX's key is 0.4, not
    // its default 0, so the handle takes 0.4.
    EXPECT_FLOAT_EQ(e.curves[Rnd::SpeedX].keys[0].mfV, 0.4f);
    // A link with no index record targets 0xFFFF as well.
    EXPECT_EQ(Emitter(*pSystem, 1).links.at(0).index, 0xFFFF);
}

TEST(RndBinaryFile, VersionTextAndGroupOrder)
{
    struct Case
    {
        const char* sVer;
        int iMajor;
        int iMinor;
    };
    // "2" gives 2.0 and "x.y" gives 0.0. "13.7" gives 1.0, so the text is not split at the dot
    // into whole numbers.
    for (const Case& c : {Case{"2", 2, 0}, Case{"1.4", 1, 4}, Case{"x.y", 0, 0}, Case{"13.7", 1, 0}})
    {
        PrstFile file;
        file.ver = c.sVer;
        auto pSystem = ReadPrst(file);
        EXPECT_EQ(pSystem->GetVerMajor(), c.iMajor) << c.sVer;
        EXPECT_EQ(pSystem->GetVerMinor(), c.iMinor) << c.sVer;
    }

    // Emitters read before the group find no names.
    PrstFile file;
    file.resources = {{0, "drop"}};
    file.emitters = {PrstEmitter{}};
    file.emitters[0].resIndex = 0;
    // Emitter records are written before the resource group, so resIndex 0 has no name to resolve
    // to yet.
    file.emittersBeforeGroup = true;
    EXPECT_EQ(Emitter(*ReadPrst(file), 0).res, "");
    file.emittersBeforeGroup = false;
    EXPECT_EQ(Emitter(*ReadPrst(file), 0).res, "drop");
}

TEST(RndBinaryFile, DamagedStreamsFailTheLoad)
{
    PrstFile file;
    file.emitters = {Fountain()};
    // The base for the damaged cases. It has one full emitter, so a cut at half the size falls
    // inside it.
    const std::vector<uint8_t> vGood = PrstWriter::Write(file);

    struct Case
    {
        const char* sName;
        std::vector<uint8_t> vBytes;
    };
    std::vector<Case> vCases;
    // Header "\x01\x01\x03rnd" is 6 bytes; the root object follows.
    const size_t uRoot = 6;
    std::vector<uint8_t> vUnknown = vGood;
    // Two bytes put at the start of the root object, before any known record.
    vUnknown.insert(vUnknown.begin() + uRoot, {99, 1});
    vCases.push_back({"unknown field id", vUnknown});
    std::vector<uint8_t> vCut(vGood.begin(), vGood.begin() + static_cast<long>(vGood.size() / 2));
    vCases.push_back({"cut inside the emitter", vCut});
    // Every handmade stream keeps the six header bytes, because ReadPrst still expects the "rnd"
    // tag.
    vCases.push_back({"empty name", {1, 1, 3, 'r', 'n', 'd', 1, 0}});
    // 255 emitters announced, two bytes left.
    vCases.push_back({"emitter count beyond the data", {1, 1, 3, 'r', 'n', 'd', 6, 255, 1, 0}});
    vCases.push_back({"cut inside a float", {1, 1, 3, 'r', 'n', 'd', 6, 1, 6, 0, 0}});
    for (const Case& c : vCases)
    {
        // bRead starts true, so a pass shows that LoadBinary itself returned false.
        bool bRead = true;
        ReadPrst(c.vBytes, bRead);
        EXPECT_FALSE(bRead) << c.sName;
    }
}

TEST(RndXmlFile, ReadsTheCurrentAndTheOldFormat)
{
    // Traps in this emitter: loop='2' is not 1, preprocess_time is not a number, the mask has no
    // scale_y, and the particles section also holds speed_x and speed_y, which the two formats
    // treat differently.
    const std::string sEmitter =
        "<emit name='e' playing='1' loop='2' lifetime='2' preprocess_time='x' blendmode='2' pos_mode='1' level='0'"
        " frame_index='3' res='fx/drop'>"
        "<delta pos='1' scope='2' speed='3' acceleration='4' scale='5' emitter_speed='6' emitter_acceleration='7'/>"
        "<mask res='fx/shape' angle='0.5' scale_x='2' frame_index='1' blendmode='1'/>"
        "<part_count delta='0.5' loop='1'><p t='0' v='3' mf_v='4'/><p t='1' v='5' mb_v='6'/></part_count>"
        "<particles><emit_link name='t' startup_mode='1' fraction='0.5' start_time='0.1' period_time='0.2'/>"
        "<speed><p t='0' v='8'/></speed><speed_x><p t='0' v='9'/></speed_x><speed_y><p t='0' v='10'/></speed_y>"
        "</particles></emit>";
    // The second argument holds the root element's attributes: this call gives a name, version 1.3
    // and free='1'.
    auto pCurrent = RndFromXml(sEmitter, "name='n' ver='1.3' free='1'");
    // The old format has no version and sets free to 2, which is not 1.
    auto pOld = RndFromXml(sEmitter, "free='2'");

    EXPECT_EQ(pCurrent->GetName(), "n");
    EXPECT_EQ(pCurrent->GetVerMinor(), 3);
    EXPECT_TRUE(pCurrent->IsFree());
    EXPECT_FALSE(pOld->IsFree()) << "flags are set by 1 only";
    EXPECT_EQ(pOld->GetVerMajor(), 1) << "no version keeps 1.0";
    EXPECT_EQ(pOld->GetVerMinor(), 0);

    const Rnd::SEmitter& e = Emitter(*pCurrent, 0);
    // XML emitters have no index record, so the index is -1 and links find their targets by name.
    EXPECT_EQ(e.index, -1);
    EXPECT_EQ(e.name, "e");
    EXPECT_TRUE(e.playing);
    // loop='2' reads as false, since flags are set by 1 only.
    EXPECT_FALSE(e.loop);
    EXPECT_FLOAT_EQ(e.preprocessTime, 0.0f) << "text that is no number keeps the default";
    EXPECT_EQ(e.blendmode, 2);
    EXPECT_EQ(e.posMode, 1);
    EXPECT_EQ(e.frameIndex, 3);
    EXPECT_EQ(e.res, "fx/drop");
    // The seven delta attributes are expected to fill deltas in attribute order with 1 to 7.
    for (int i = 0; i < Rnd::GroupDeltaCount; ++i)
        EXPECT_FLOAT_EQ(e.deltas[static_cast<size_t>(i)], static_cast<float>(i + 1));
    EXPECT_TRUE(e.mask.present);
    EXPECT_EQ(e.mask.res, "fx/shape");
    EXPECT_FLOAT_EQ(e.mask.scaleX, 2.0f);
    // scale_y is absent from the mask, so it keeps 1.
    EXPECT_FLOAT_EQ(e.mask.scaleY, 1.0f);
    EXPECT_EQ(e.mask.frameIndex, 1);
    ASSERT_EQ(e.links.size(), 1u);
    EXPECT_EQ(e.links[0].index, -1);
    EXPECT_EQ(e.links[0].name, "t");
    EXPECT_EQ(e.links[0].startupMode, 1);
    EXPECT_FLOAT_EQ(e.links[0].periodTime, 0.2f);
    EXPECT_TRUE(e.curves[Rnd::PartCount].loop);
    EXPECT_FLOAT_EQ(e.curves[Rnd::PartCount].delta, 0.5f);
    EXPECT_FLOAT_EQ(e.curves[Rnd::PartCount].keys[0].mfV, 4.0f);
    EXPECT_FLOAT_EQ(e.curves[Rnd::PartCount].keys[1].mfV, 0.0f) << "XML handles default to 0";
    // In the current format speed_x and speed_y drive their own axes, giving 9 and 10.
    EXPECT_FLOAT_EQ(e.curves[Rnd::SpeedX].Evaluate(0.5f), 9.0f);
    EXPECT_FLOAT_EQ(e.curves[Rnd::SpeedY].Evaluate(0.5f), 10.0f);
    EXPECT_FLOAT_EQ(e.curves[Rnd::Alpha].Evaluate(0.5f), 0.0f) << "a curve missing from XML is 0";

    // The old format counts particles per second and has one speed for both axes.
    const Rnd::SEmitter& o = Emitter(*pOld, 0);
    // Every part_count value of the old format comes out doubled: key value 3 gives 6, forward
    // handle 4 gives 8, and backward handle 6 gives 12.
    EXPECT_FLOAT_EQ(o.curves[Rnd::PartCount].keys[0].v, 6.0f);
    EXPECT_FLOAT_EQ(o.curves[Rnd::PartCount].keys[0].mfV, 8.0f);
    EXPECT_FLOAT_EQ(o.curves[Rnd::PartCount].keys[1].mbV, 12.0f);
    // The old format's single speed curve, 8, feeds both axes; speed_x (9) and speed_y (10) are
    // not used.
    EXPECT_FLOAT_EQ(o.curves[Rnd::SpeedX].Evaluate(0.5f), 8.0f);
    EXPECT_FLOAT_EQ(o.curves[Rnd::SpeedY].Evaluate(0.5f), 8.0f);
}

TEST(RndXmlFile, AMaskIsLookedForAfterTheDeltaElement)
{
    // Three emitters: the mask before the delta element, the mask after it, and the mask with no
    // delta element at all.
    auto pSystem = RndFromXml("<emit name='before'><mask res='m'/><delta pos='1'/></emit>"
                              "<emit name='after'><delta pos='1'/><mask res='m'/></emit>"
                              "<emit name='alone'><mask res='m'/></emit>");
    EXPECT_FALSE(Emitter(*pSystem, 0).mask.present);
    EXPECT_TRUE(Emitter(*pSystem, 1).mask.present);
    EXPECT_TRUE(Emitter(*pSystem, 2).mask.present);
}

TEST(RndBinaryFile, ReadingAgainReplacesTheEmittersOfARunningSystem)
{
    PrstFile first;
    first.name = "first";
    first.resources = {{0, "drop"}};
    PrstEmitter spark;
    spark.index = 1;
    spark.loop = true;
    spark.preprocessTime = 0.5f;
    // Spark emits 16 per loop, and each spark particle starts the trail emitter through the link
    // to index 2.
    spark.curves[43] = PrstConstant(16);
    spark.curves[44] = PrstConstant(1);
    spark.links = {PrstLink{2}};
    PrstEmitter trail;
    trail.index = 2;
    // Trail is a level-1 target with pos_mode 1, the mode the link tests use for a sub-emitter
    // that follows its particle.
    trail.level = 1;
    trail.posMode = 1;
    trail.loop = true;
    trail.curves[43] = PrstConstant(4);
    trail.curves[44] = PrstConstant(1);
    first.emitters = {spark, trail};
    PrstFile second;
    // The second file has only a default emitter, no name and no version.
    second.emitters = {PrstEmitter{}};

    // An embedded system does not start itself, so Start is called by hand after the first load.
    auto pSystem = std::make_unique<Rnd>(true);
    for (const PrstFile* pFile : {&first, &second})
    {
        bV_ByteBuffer buffer;
        std::vector<uint8_t> vBytes = PrstWriter::Write(*pFile);
        buffer.AssignStorage(std::move(vBytes));
        bV_ByteReader reader(&buffer);
        std::string sTag;
        ASSERT_TRUE(reader.ReadTag(sTag));
        // The second pass loads into the same, now running, system.
        ASSERT_TRUE(pSystem->LoadBinary(reader));
        if (pFile == &first)
        {
            pSystem->Start();
            Step(*pSystem, 20);
            ASSERT_GT(pSystem->GetActiveEmitters().size(), 1u) << "sub-emitters are running";
        }
    }
    // Name, version, emitters, running sub-emitters, snapshots and particles from the first load
    // are all replaced.
    EXPECT_EQ(pSystem->GetEmitters().size(), 1u);
    EXPECT_EQ(pSystem->GetName(), "");
    EXPECT_EQ(pSystem->GetVerMajor(), 0);
    EXPECT_TRUE(pSystem->GetActiveEmitters().empty());
    EXPECT_EQ(pSystem->GetSnapshotCount(), 0u);
    EXPECT_EQ(pSystem->GetParticleCount(), 0);
    pSystem->Start();
    // No expectation follows: the test asks only that the reloaded system starts and runs.
    Step(*pSystem, 20);
}
