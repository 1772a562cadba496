#include "core/serialize/bV_ByteBuffer.h"
#include "core/serialize/bV_ByteReader.h"
#include "core/serialize/bV_SerializableResObjectGroup.h"

#include "TagStreamWriter.h"

#include <gtest/gtest.h>

namespace
{
// Reads a whole stream (header and group) the way a loader does.
bool ReadGroup(bV_SerializableResObjectGroup& group, const TagStreamWriter& stream, std::string& sTag)
{
    bV_ByteBuffer buffer;
    stream.FillBuffer(buffer);
    bV_ByteReader reader(&buffer);
    return reader.ReadTag(sTag) && reader.ReadObject(&group);
}
}

TEST(bV_SerializableResObjectGroup, ReadsAReferenceFromItsExactBytes)
{
    // One reference with index 3 and the name a.png: list id, u16 count 1, index field,
    // name field, the reference's end marker, the group's end marker.
    TagStreamWriter w;
    w.Header(2, "rnd");
    for (uint8_t u : {0x01, 0x01, 0x00, 0x01, 0x03, 0x00, 0x02, 0x05, 0x61, 0x2E, 0x70, 0x6E, 0x67, 0x00, 0x00})
        w.U8(u);
    bV_SerializableResObjectGroup group;
    std::string sTag;
    ASSERT_TRUE(ReadGroup(group, w, sTag));
    EXPECT_EQ(sTag, "rnd");
    ASSERT_EQ(group.Count(), 1u);
    ASSERT_NE(group.FindByIndex(3), nullptr);
    EXPECT_EQ(group.GetName(3), "a.png");
    EXPECT_EQ(group.FindByIndex(4), nullptr);
    EXPECT_EQ(group.GetName(4), "");
}

TEST(bV_SerializableResObjectGroup, LookupsUseTheFirstMatchAndDefaults)
{
    TagStreamWriter w;
    w.Header(1, "complex").Id(1).U16(3);
    w.Id(1).U16(7).Id(2).Str("first.png").End();
    w.Id(1).U16(7).Id(2).Str("second.png").End();
    w.Id(2).Str("no_index.png").End();  // index field absent
    w.End();
    bV_SerializableResObjectGroup group;
    std::string sTag;
    ASSERT_TRUE(ReadGroup(group, w, sTag));
    ASSERT_EQ(group.Count(), 3u);
    EXPECT_EQ(group.GetName(7), "first.png");
    EXPECT_EQ(group.GetName(bV_SerializableResObject::kNoIndex), "no_index.png");
    EXPECT_EQ(group.FindByIndex(bV_SerializableResObject::kNoIndex)->GetIndex(), 0xFFFF);
}

TEST(bV_SerializableResObjectGroup, EmptyAndBrokenGroups)
{
    bV_SerializableResObjectGroup empty;
    std::string sTag;
    ASSERT_TRUE(ReadGroup(empty, TagStreamWriter().Header(1, "rnd").Id(1).U16(0).End(), sTag));
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_EQ(empty.FindByIndex(0xFFFF), nullptr);
    EXPECT_EQ(empty.GetName(0), "");

    // A reference with a field its class does not know fails the whole read.
    bV_SerializableResObjectGroup broken;
    EXPECT_FALSE(ReadGroup(broken, TagStreamWriter().Header(1, "rnd").Id(1).U16(1).Id(3).U8(1).End().End(), sTag));
    // A list field written with a one-byte count is misread and must not succeed.
    bV_SerializableResObjectGroup wrongWidth;
    EXPECT_FALSE(ReadGroup(wrongWidth, TagStreamWriter().Header(1, "rnd").Id(1).U8(1).Id(1).U16(3).End().End(), sTag));
}
