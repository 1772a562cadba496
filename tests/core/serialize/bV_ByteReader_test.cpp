/*
 * Exercises the reader of the tagged object stream. An object is a run of field ids, each followed
 * by its value, closed by a 0 byte or by the end of the data. Each id is looked up in a registry
 * of descriptors holding a type, element type, value type and member offset. Sample and Child fill
 * their class registry on first construction. ReadInto prefixes a version byte, loads a buffer and
 * calls ReadObject. The hooks append strings to g_vEvents, so tests can compare the order of load
 * and creation callbacks. Child::s_iLive counts live children, to check who owns the objects the
 * reader creates.
 */
#include "core/serialize/bV_ByteBuffer.h"
#include "core/serialize/bV_ByteReader.h"
#include "core/serialize/bV_FieldRegistration.h"
#include "core/serialize/bV_SerializableObjectImpl.h"

#include "TagStreamWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Event log shared by every test. The fixture's SetUp clears it, and loops clear it themselves
// between cases.
std::vector<std::string> g_vEvents;

class Child : public bV_SerializableObjectImpl<Child>
{
public:
    Child()
    {
        ++s_iLive;
        // Registers only while the class registry is empty. The first Child fills it and every
        // later one reuses it.
        if (ClassRegistry().empty())
        {
            RegisterField(ClassRegistry(), 1, bV_FieldType::S32, MemberOffset(&m_iValue));
            // Field 2 makes a new Child and stores it in m_pNext, so a Child can nest Children;
            // NestingIsBounded builds its chains from this field.
            RegisterCreatedField(ClassRegistry(), 2, &Make, MemberOffset(&m_pNext));
        }
    }
    ~Child() override
    {
        // Each Child owns its m_pNext, so deleting the head of a chain deletes and uncounts every
        // link.
        delete m_pNext;
        --s_iLive;
    }

    static bV_SerializableObject* Make() { return new Child(); }

    void BeforeLoad() override { g_vEvents.push_back("child.before"); }
    // Logs m_iValue, so an element read without field 1 shows the default -7.
    void AfterLoad() override { g_vEvents.push_back("child.after " + std::to_string(m_iValue)); }

    int32_t m_iValue = -7;
    bV_SerializableObject* m_pNext = nullptr;
    // Children alive now, to see that every object the reader makes has an owner.
    static inline int s_iLive = 0;
};

// Maps a byte onto 0..1: 255 becomes 1.0.
float ByteToUnit(bV_SerializableObject*, float* pValue)
{
    return *pValue / 255.0f;
}

// Converts by a member read earlier, as records that scale by a flag do.
float ScaleBySigned(bV_SerializableObject* pObject, float* pValue);

// A record with a field of every kind. Vector, optional and general map fields have no
// registration call of their own, so their descriptors are written directly.
class Sample : public bV_SerializableObjectImpl<Sample>
{
public:
    Sample()
    {
        bV_FieldRegistry& r = ClassRegistry();
        if (!r.empty())
            return;
        // Ids 1 to 21 cover each field kind. Id 22 carries a type code the reader must refuse, id
        // 23 a vector of Created elements, and id 24 a list whose callback makes no object.
        // FailuresOnBrokenStreams expects each of these three to fail.
        RegisterField(r, 1, bV_FieldType::U8, MemberOffset(&m_u8));
        RegisterField(r, 2, bV_FieldType::S8, MemberOffset(&m_s8));
        RegisterField(r, 3, bV_FieldType::S16, MemberOffset(&m_s16));
        RegisterField(r, 4, bV_FieldType::U16, MemberOffset(&m_u16));
        RegisterField(r, 5, bV_FieldType::S32, MemberOffset(&m_s32));
        RegisterField(r, 6, bV_FieldType::U32, MemberOffset(&m_u32));
        RegisterFloatField(r, 7, MemberOffset(&m_f));
        RegisterField(r, 8, bV_FieldType::String, MemberOffset(&m_s));
        RegisterConverterField(r, 9, bV_FieldType::U8, &ByteToUnit, MemberOffset(&m_fUnit));
        // The S16 value goes through ScaleBySigned, which reads m_s8. Field 2 must therefore come
        // earlier in the stream for the scale to apply.
        RegisterConverterField(r, 10, bV_FieldType::S16, &ScaleBySigned, MemberOffset(&m_fScaled));
        // A Vector16 of U16: a u16 count followed by that many u16 elements.
        r[11] = Descriptor(bV_FieldType::Vector16, bV_FieldType::U16, MemberOffset(&m_vU16));
        r[12] = Descriptor(bV_FieldType::Vector8, bV_FieldType::String, MemberOffset(&m_vStrings));
        RegisterContainerField(r, 13, bV_FieldType::List8, &AddChild);
        RegisterField(r, 14, bV_FieldType::Object, MemberOffset(&m_embedded));
        RegisterCreatedField(r, 15, &Child::Make, MemberOffset(&m_pCreated));
        r[16] = Descriptor(bV_FieldType::OptString, bV_FieldType::None, MemberOffset(&m_pOptString));
        r[17] = Descriptor(bV_FieldType::OptVector8, bV_FieldType::S32, MemberOffset(&m_pOptVector));
        RegisterMapField(r, 18, MemberOffset(&m_mMap));
        // A Map32 with U16 keys and Float values: a u32 count, then key and value pairs.
        r[19] = Descriptor(bV_FieldType::Map32, bV_FieldType::U16, MemberOffset(&m_mFloats), bV_FieldType::Float);
        r[20] = Descriptor(bV_FieldType::Vector32, bV_FieldType::Float, MemberOffset(&m_vFloats));
        RegisterContainerField(r, 21, bV_FieldType::List32, &AddChild);
        r[22] = Descriptor(static_cast<bV_FieldType>(17), bV_FieldType::None, MemberOffset(&m_u8));
        r[23] = Descriptor(bV_FieldType::Vector8, bV_FieldType::Created, MemberOffset(&m_vU16));
        RegisterContainerField(r, 24, bV_FieldType::List8, &AddNothing);
    }

    ~Sample() override
    {
        delete m_pCreated;
        delete m_pOptString;
        delete m_pOptVector;
    }

    // Builds a descriptor by hand. The value type is used only by map fields and defaults to None.
    static bV_FieldDescriptor Descriptor(bV_FieldType type, bV_FieldType element, std::ptrdiff_t iMember,
                                         bV_FieldType value = bV_FieldType::None)
    {
        bV_FieldDescriptor d;
        d.type = type;
        d.elementType = element;
        d.valueType = value;
        d.member = iMember;
        return d;
    }

    // Container callback: appends a new Child owned by m_vChildren and returns it for the reader
    // to fill. The element stays in the vector even if its own read later fails.
    static bV_SerializableObject* AddChild(bV_SerializableObject* pParent)
    {
        auto* pSample = static_cast<Sample*>(pParent);
        pSample->m_vChildren.push_back(std::make_unique<Child>());
        return pSample->m_vChildren.back().get();
    }
    // Returns no object, which the reader must treat as a failed element.
    static bV_SerializableObject* AddNothing(bV_SerializableObject*) { return nullptr; }

    void BeforeLoad() override { g_vEvents.push_back("before"); }
    void AfterLoad() override { g_vEvents.push_back("after"); }
    void OnObjectCreated(uint8_t uId, bV_SerializableObject*) override { Event("object.created", uId); }
    void OnObjectLoaded(uint8_t uId, bV_SerializableObject*) override { Event("object.loaded", uId); }
    void OnElementCreated(uint8_t uId, bV_SerializableObject*) override { Event("element.created", uId); }
    void OnElementLoaded(uint8_t uId, bV_SerializableObject*) override { Event("element.loaded", uId); }
    // Returns m_iCustom. ReadFields lets the reader go on with the fields, ReadComplete ends the
    // read at once as a success, and ReadFailed fails it.
    int ReadCustom(bV_ByteReader&) override { return m_iCustom; }

    // Clears m_bUseStaticRegistry, so the reader has to use a collected registry instead.
    void UseCollectedRegistry() { m_bUseStaticRegistry = false; }

    uint8_t m_u8 = 11;
    int8_t m_s8 = -1;
    int16_t m_s16 = 0;
    uint16_t m_u16 = 0;
    int32_t m_s32 = 0;
    uint32_t m_u32 = 0;
    float m_f = 0.5f;
    std::string m_s = "default";
    float m_fUnit = 0.0f;
    float m_fScaled = 0.0f;
    std::vector<uint16_t> m_vU16;
    std::vector<std::string> m_vStrings;
    std::vector<std::unique_ptr<Child>> m_vChildren;
    Child m_embedded;
    bV_SerializableObject* m_pCreated = nullptr;
    std::string* m_pOptString = nullptr;
    std::vector<int32_t>* m_pOptVector = nullptr;
    std::map<std::string, uint8_t> m_mMap;
    std::map<uint16_t, float> m_mFloats;
    std::vector<float> m_vFloats;
    // Defaults to letting the reader read the fields.
    int m_iCustom = ReadFields;

private:
    static void Event(const char* sWhat, uint8_t uId) { g_vEvents.push_back(std::string(sWhat) + " " + std::to_string(uId)); }
};

float ScaleBySigned(bV_SerializableObject* pObject, float* pValue)
{
    // Uses m_s8 as read so far, or its default of -1 if field 2 has not been read yet.
    return *pValue * static_cast<Sample*>(pObject)->m_s8;
}

// Reads an object stream (after a version byte) into pObject.
bool ReadInto(bV_SerializableObject* pObject, const TagStreamWriter& body)
{
    // Copies the body byte by byte behind the leading version byte 1.
    TagStreamWriter stream;
    stream.U8(1);
    for (uint8_t u : body.Bytes())
        stream.U8(u);
    bV_ByteBuffer buffer;
    stream.FillBuffer(buffer);
    bV_ByteReader reader(&buffer);
    return reader.ReadObject(pObject);
}

class ByteReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { g_vEvents.clear(); }
};

bool Contains(const std::string& sEvent)
{
    return std::find(g_vEvents.begin(), g_vEvents.end(), sEvent) != g_vEvents.end();
}
}

TEST_F(ByteReaderTest, TagNeedsVersionPresenceAndANonEmptyText)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool ok;
    };
    // A tag needs a non-zero version, a presence byte of 1, a non-zero length and every byte of
    // its text.
    const Case cases[] = {
        {{1, 1, 7, 'c', 'o', 'm', 'p', 'l', 'e', 'x'}, true},
        {{0, 1, 3, 'r', 'n', 'd'}, false},  // version 0
        {{}, false},                         // empty file
        {{1, 0, 3, 'r', 'n', 'd'}, false},  // tag not present
        {{1, 1, 0}, false},                  // tag of length 0
        {{1, 1, 3, 'r', 'n'}, false},        // tag cut short
        {{1}, false},                        // no presence byte
    };
    for (const Case& c : cases)
    {
        bV_ByteBuffer buffer;
        buffer.AssignStorage(std::vector<uint8_t>(c.bytes));
        bV_ByteReader reader(&buffer);
        std::string sTag;
        EXPECT_EQ(reader.ReadTag(sTag), c.ok) << c.bytes.size();
        if (c.ok)
        {
            EXPECT_EQ(sTag, "complex");
        }
    }

    // Over an empty buffer, the reader reports version 0 and the position stays at 0.
    bV_ByteBuffer empty;
    bV_ByteReader reader(&empty);
    EXPECT_EQ(reader.GetVersion(), 0);
    EXPECT_EQ(empty.GetPosition(), 0);
}

TEST_F(ByteReaderTest, ReadsEveryPrimitiveLittleEndian)
{
    Sample s;
    TagStreamWriter w;
    // Values are little-endian. U16(0x8001) writes 01 80, which reads back as S16 -32767; 0xFE as
    // S8 is -2; 0xFFFFFFFE as S32 is -2.
    w.Id(1).U8(200).Id(2).U8(0xFE).Id(3).U16(0x8001).Id(4).U16(0xBEEF);
    w.Id(5).U32(0xFFFFFFFE).Id(6).U32(0xDEADBEEF).Id(7).F32(-3.25f).Id(8).Str("hello");
    w.End();
    ASSERT_TRUE(ReadInto(&s, w));
    EXPECT_EQ(s.m_u8, 200);
    EXPECT_EQ(s.m_s8, -2);
    EXPECT_EQ(s.m_s16, -32767);
    EXPECT_EQ(s.m_u16, 0xBEEF);
    EXPECT_EQ(s.m_s32, -2);
    EXPECT_EQ(s.m_u32, 0xDEADBEEFu);
    EXPECT_EQ(s.m_f, -3.25f);
    EXPECT_EQ(s.m_s, "hello");
    EXPECT_EQ(g_vEvents, (std::vector<std::string>{"before", "after"}));
}

TEST_F(ByteReaderTest, EmptyObjectsAndMissingEndMarkersKeepDefaults)
{
    {
        Sample s;
        // An object holding only the end marker keeps every default, and both hooks still run
        // once.
        ASSERT_TRUE(ReadInto(&s, TagStreamWriter().End()));
        EXPECT_EQ(s.m_u8, 11);
        EXPECT_EQ(s.m_s, "default");
        EXPECT_EQ(g_vEvents, (std::vector<std::string>{"before", "after"}));
    }
    {
        g_vEvents.clear();
        Sample s;
        // The end of the data right after a value closes the object the same way a 0 byte does.
        ASSERT_TRUE(ReadInto(&s, TagStreamWriter().Id(5).U32(9)));  // ends right after a field
        EXPECT_EQ(s.m_s32, 9);
        EXPECT_EQ(s.m_f, 0.5f);
        EXPECT_EQ(g_vEvents, (std::vector<std::string>{"before", "after"}));
    }
    {
        g_vEvents.clear();
        Sample s;
        ASSERT_TRUE(ReadInto(&s, TagStreamWriter()));  // no byte at all
        EXPECT_EQ(g_vEvents, (std::vector<std::string>{"before", "after"}));
    }
}

TEST_F(ByteReaderTest, ConvertersTurnNumbersIntoFloatsAndSeeEarlierMembers)
{
    Sample s;
    // 255 gives 1.0. 0xFFFE read as S16 is -2, and field 2 has already set m_s8 to 3, so the
    // result is -6.
    ASSERT_TRUE(ReadInto(&s, TagStreamWriter().Id(9).U8(255).Id(2).U8(3).Id(10).U16(0xFFFE).End()));
    EXPECT_FLOAT_EQ(s.m_fUnit, 1.0f);
    EXPECT_FLOAT_EQ(s.m_fScaled, -6.0f);  // s16 -2 read as signed, times s8 3
}

TEST_F(ByteReaderTest, ContainersMapsAndOptionalMembers)
{
    Sample s;
    TagStreamWriter w;
    w.Id(11).U16(3).U16(1).U16(2).U16(0xFFFF);
    w.Id(12).U8(2).Str("ab").Str("c");
    w.Id(16).Str("opt");
    // An OptVector8 has a u8 count of S32 elements; 0xFFFFFFFF reads as -1, and the vector is
    // allocated on read.
    w.Id(17).U8(2).U32(5).U32(0xFFFFFFFF);
    // A Map8 holds a u8 count, then string keys with u8 values; a repeated key overwrites the
    // earlier value.
    w.Id(18).U8(3).Str("x").U8(1).Str("y").U8(2).Str("x").U8(3);  // the later "x" wins
    w.Id(19).U32(1).U16(7).F32(2.5f);
    w.Id(20).U32(2).F32(1.5f).F32(-1.0f);
    w.End();
    ASSERT_TRUE(ReadInto(&s, w));
    EXPECT_EQ(s.m_vU16, (std::vector<uint16_t>{1, 2, 0xFFFF}));
    EXPECT_EQ(s.m_vStrings, (std::vector<std::string>{"ab", "c"}));
    ASSERT_NE(s.m_pOptString, nullptr);
    EXPECT_EQ(*s.m_pOptString, "opt");
    ASSERT_NE(s.m_pOptVector, nullptr);
    EXPECT_EQ(*s.m_pOptVector, (std::vector<int32_t>{5, -1}));
    EXPECT_EQ(s.m_mMap, (std::map<std::string, uint8_t>{{"x", 3}, {"y", 2}}));
    EXPECT_EQ(s.m_mFloats, (std::map<uint16_t, float>{{7, 2.5f}}));
    EXPECT_EQ(s.m_vFloats, (std::vector<float>{1.5f, -1.0f}));
}

TEST_F(ByteReaderTest, RepeatedFieldsReplaceOrAddByKind)
{
    Sample s;
    TagStreamWriter w;
    w.Id(8).Str("first").Id(8).Str("second");
    // Vectors, optional strings and maps are replaced when repeated, while lists and optional
    // vectors keep growing.
    w.Id(11).U16(2).U16(1).U16(2).Id(11).U16(1).U16(9);          // vector: replaced
    w.Id(13).U8(1).Id(1).U32(1).End().Id(13).U8(1).Id(1).U32(2).End();  // list: added
    w.Id(16).Str("a").Id(16).Str("b");                          // optional string: replaced
    w.Id(17).U8(1).U32(1).Id(17).U8(1).U32(2);                  // optional vector: appended
    w.Id(18).U8(1).Str("k").U8(1).Id(18).U8(1).Str("j").U8(2);  // map: replaced
    // Reading the embedded object again does not reset it, so the second, empty read keeps 4.
    w.Id(14).Id(1).U32(4).End().Id(14).End();                   // embedded: read again, keeps 4
    w.Id(15).Id(1).U32(5).End().Id(15).Id(1).U32(6).End();      // created: a new object takes the member
    w.End();
    // Sampled after the Sample exists, so its embedded Child is left out of the count.
    const int iLiveBefore = Child::s_iLive;
    ASSERT_TRUE(ReadInto(&s, w));
    // Two list elements and one created object: the first created object is gone.
    EXPECT_EQ(Child::s_iLive, iLiveBefore + 3);
    ASSERT_NE(s.m_pCreated, nullptr);
    EXPECT_EQ(static_cast<Child*>(s.m_pCreated)->m_iValue, 6);
    EXPECT_EQ(s.m_s, "second");
    EXPECT_EQ(s.m_vU16, (std::vector<uint16_t>{9}));
    ASSERT_EQ(s.m_vChildren.size(), 2u);
    EXPECT_EQ(s.m_vChildren[0]->m_iValue, 1);
    EXPECT_EQ(s.m_vChildren[1]->m_iValue, 2);
    EXPECT_EQ(*s.m_pOptString, "b");
    EXPECT_EQ(*s.m_pOptVector, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(s.m_mMap, (std::map<std::string, uint8_t>{{"j", 2}}));
    EXPECT_EQ(s.m_embedded.m_iValue, 4);
}

TEST_F(ByteReaderTest, NestedObjectsRunTheirHooksInOrder)
{
    Sample s;
    TagStreamWriter w;
    // A List8 of 2: the first element sets field 1 to 10; the second holds only its end marker and
    // keeps -7.
    w.Id(13).U8(2).Id(1).U32(10).End().End();
    w.Id(14).Id(1).U32(20).End();
    w.Id(15).Id(1).U32(30).End();
    w.End();
    ASSERT_TRUE(ReadInto(&s, w));
    // Each element or created object logs the parent's created hook before its own hooks and the
    // loaded hook after them. The parent's before and after hooks enclose everything.
    const std::vector<std::string> vExpected = {
        "before",
        "element.created 13", "child.before", "child.after 10", "element.loaded 13",
        "element.created 13", "child.before", "child.after -7", "element.loaded 13",
        "object.created 14", "child.before", "child.after 20", "object.loaded 14",
        "object.created 15", "child.before", "child.after 30", "object.loaded 15",
        "after",
    };
    EXPECT_EQ(g_vEvents, vExpected);
    ASSERT_NE(s.m_pCreated, nullptr);
    EXPECT_EQ(static_cast<Child*>(s.m_pCreated)->m_iValue, 30);
}

TEST_F(ByteReaderTest, FailuresOnBrokenStreams)
{
    struct Case
    {
        const char* what;
        TagStreamWriter stream;
    };
    // Makes a fresh writer so each case can chain its calls inside the array initialiser.
    auto W = [] { return TagStreamWriter(); };
    // Each stream must fail. A string of length 0 fails just as it does in the buffer. The absurd
    // cases give counts far larger than the bytes that follow. The last case gives a List32 count
    // of only 2 bytes.
    const Case cases[] = {
        {"unknown field id", W().Id(1).U8(1).Id(99).U8(0).End()},
        {"unknown field id first", W().Id(200).End()},
        {"u16 cut short", W().Id(4).U8(1)},
        {"u32 cut short", W().Id(6).U16(1).U8(0)},
        {"float cut short", W().Id(7).U8(0)},
        {"string of length 0", W().Id(8).Str("")},
        {"string cut short", W().Id(8).U8(5).U8('a')},
        {"converter value cut short", W().Id(10).U8(1)},
        {"vector element cut short", W().Id(11).U16(2).U16(1).U8(0)},
        {"vector string element of length 0", W().Id(12).U8(1).Str("")},
        {"list element broken", W().Id(13).U8(1).Id(9).End()},
        {"embedded object broken", W().Id(14).Id(1).U8(0)},
        {"created object broken", W().Id(15).Id(77).End()},
        {"map value cut short", W().Id(18).U8(1).Str("k")},
        {"invalid type code", W().Id(22).U8(1).End()},
        {"invalid element code", W().Id(23).U8(1).U8(1).End()},
        {"add-element callback makes nothing", W().Id(24).U8(1).End().End()},
        {"absurd vector count", W().Id(20).U32(0xFFFFFFFF).F32(1)},
        {"absurd optional vector count", W().Id(17).U8(200).U32(1)},
        {"absurd map count", W().Id(19).U32(0x7FFFFFFF).U16(1).F32(1)},
        {"absurd list count", W().Id(21).U32(0xFFFFFFFF).End().End()},
        {"count cut short", W().Id(21).U16(1)},
    };
    for (const Case& c : cases)
    {
        g_vEvents.clear();
        Sample s;
        // On each failure: no AfterLoad, no large reservation driven by a huge count, and at most
        // one list element.
        EXPECT_FALSE(ReadInto(&s, c.stream)) << c.what;
        EXPECT_FALSE(Contains("after")) << c.what;
        EXPECT_LT(s.m_vFloats.capacity(), 1000u) << c.what;
        EXPECT_LT(s.m_vChildren.size(), 2u) << c.what;
    }
}

TEST_F(ByteReaderTest, WhatWasReadBeforeAFailureStays)
{
    Sample s;
    TagStreamWriter w;
    // Field 1 and the first two strings are already stored before the empty third string fails the
    // read.
    w.Id(1).U8(5).Id(12).U8(3).Str("ab").Str("c").Str("");  // the third element is broken
    EXPECT_FALSE(ReadInto(&s, w));
    EXPECT_EQ(s.m_u8, 5);
    EXPECT_EQ(s.m_vStrings, (std::vector<std::string>{"ab", "c"}));

    Sample t;
    // The second element's S32 has only 1 byte, so the read fails, yet both elements stay in
    // m_vChildren.
    EXPECT_FALSE(ReadInto(&t, TagStreamWriter().Id(13).U8(2).Id(1).U32(1).End().Id(1).U8(0)));
    ASSERT_EQ(t.m_vChildren.size(), 2u);  // the broken element stays where its callback put it
    EXPECT_EQ(t.m_vChildren[0]->m_iValue, 1);

    // A created object whose own read fails is deleted and the member stays empty; a made
    // optional string or vector is dropped again.
    Sample u;
    // The created Child's S32 is cut short.
    EXPECT_FALSE(ReadInto(&u, TagStreamWriter().Id(15).Id(1).U8(0)));
    EXPECT_EQ(u.m_pCreated, nullptr);
    Sample v;
    // The same object is used for both reads; each failure leaves its optional member null.
    EXPECT_FALSE(ReadInto(&v, TagStreamWriter().Id(16).Str("")));
    EXPECT_EQ(v.m_pOptString, nullptr);
    EXPECT_FALSE(ReadInto(&v, TagStreamWriter().Id(17).U8(1).U8(0)));
    EXPECT_EQ(v.m_pOptVector, nullptr);
}

TEST_F(ByteReaderTest, ReadCustomCanTakeOverOrFail)
{
    Sample done;
    done.m_iCustom = bV_SerializableObject::ReadComplete;
    // With ReadComplete the field bytes are never applied, so m_u8 keeps 11, and AfterLoad does
    // not run.
    EXPECT_TRUE(ReadInto(&done, TagStreamWriter().Id(1).U8(99).End()));
    EXPECT_EQ(done.m_u8, 11);
    EXPECT_FALSE(Contains("after"));

    Sample failed;
    failed.m_iCustom = bV_SerializableObject::ReadFailed;
    // ReadFailed fails the read even for an empty object.
    EXPECT_FALSE(ReadInto(&failed, TagStreamWriter().End()));
}

TEST_F(ByteReaderTest, ObjectsWithoutTheStaticRegistryUseACollectedOne)
{
    Sample s;
    s.UseCollectedRegistry();
    ASSERT_TRUE(ReadInto(&s, TagStreamWriter().Id(5).U32(77).End()));
    EXPECT_EQ(s.m_s32, 77);

    // A bare serialisable object has no fields: only an empty object reads.
    bV_SerializableObject bare;
    EXPECT_TRUE(ReadInto(&bare, TagStreamWriter().End()));
    EXPECT_FALSE(ReadInto(&bare, TagStreamWriter().Id(1).End()));
    EXPECT_FALSE(ReadInto(nullptr, TagStreamWriter().End()));
}

TEST_F(ByteReaderTest, NestingIsBounded)
{
    // Chain(n) writes n field-2 ids and then n end markers, so each created Child holds the next.
    // 100 levels read, while kMaxDepth + 10 is refused.
    auto Chain = [](int iLevels) {
        TagStreamWriter w;
        for (int i = 0; i < iLevels; ++i)
            w.Id(2);
        for (int i = 0; i < iLevels; ++i)
            w.End();
        return w;
    };
    Child shallow;
    EXPECT_TRUE(ReadInto(&shallow, Chain(100)));
    Child deep;
    EXPECT_FALSE(ReadInto(&deep, Chain(bV_ByteReader::kMaxDepth + 10)));
}

TEST_F(ByteReaderTest, ReadCountWidths)
{
    bV_ByteBuffer buffer;
    // The leading 1 is not part of the first count: width 2 reads 34 12 as 0x1234.
    buffer.AssignStorage({1, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 9});
    bV_ByteReader reader(&buffer);
    uint32_t u = 0;
    ASSERT_TRUE(reader.ReadCount(u, 2));
    EXPECT_EQ(u, 0x1234u);
    ASSERT_TRUE(reader.ReadCount(u, 3));
    EXPECT_EQ(u, 0x12345678u);
    // Widths 4 and 0 fail without taking bytes, so width 1 still reads 9. After that no byte is
    // left, and the last call fails.
    EXPECT_FALSE(reader.ReadCount(u, 4));
    EXPECT_FALSE(reader.ReadCount(u, 0));
    ASSERT_TRUE(reader.ReadCount(u, 1));
    EXPECT_EQ(u, 9u);
    EXPECT_FALSE(reader.ReadCount(u, 1));
}

TEST(FieldRegistration, RefusedCallsLeaveTheRegistryUnchanged)
{
    bV_FieldRegistry r;
    // Each call is refused: a plain field of Created, vector or list type, a converter from a
    // String or with no function, a created field with no factory, and a container of a non-list
    // type or with no callback.
    RegisterField(r, 1, bV_FieldType::Created, 0);
    RegisterField(r, 2, bV_FieldType::Vector8, 0);
    RegisterField(r, 3, bV_FieldType::List8, 0);
    RegisterConverterField(r, 4, bV_FieldType::String, &ByteToUnit, 0);
    RegisterConverterField(r, 5, bV_FieldType::U8, nullptr, 0);
    RegisterCreatedField(r, 6, nullptr, 0);
    RegisterContainerField(r, 7, bV_FieldType::Object, &Sample::AddChild);
    RegisterContainerField(r, 8, bV_FieldType::List16, nullptr);
    EXPECT_TRUE(r.empty());

    RegisterField(r, 1, bV_FieldType::Object, 8);
    // Registering the same id again overwrites the earlier descriptor.
    RegisterField(r, 1, bV_FieldType::U16, 16);  // replaces
    // A map field defaults to a Map8 with String keys and U8 values.
    RegisterMapField(r, 2, 24);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].type, bV_FieldType::U16);
    EXPECT_EQ(r[1].member, 16);
    EXPECT_EQ(r[2].type, bV_FieldType::Map8);
    EXPECT_EQ(r[2].elementType, bV_FieldType::String);
    EXPECT_EQ(r[2].valueType, bV_FieldType::U8);
}

TEST(SerializableObjectImpl, TheClassRegistryIsFilledOnceAndShared)
{
    {
        Sample first;
    }
    bV_FieldRegistry& r = Sample::ClassRegistry();
    ASSERT_TRUE(r.count(1));
    // If construction registered again, the marker value would be overwritten.
    r[1].member = 12345;  // a later construction must not register again
    Sample second;
    EXPECT_EQ(r[1].member, 12345);
    // Restores the real offset, since the class registry is shared by every later test.
    r[1].member = second.MemberOffset(&second.m_u8);

    bV_FieldRegistry* pRegistry = nullptr;
    // With either flag, GetRegistry returns the class registry itself.
    second.GetRegistry(pRegistry, true);
    EXPECT_EQ(pRegistry, &r);
    pRegistry = nullptr;
    second.GetRegistry(pRegistry, false);
    EXPECT_EQ(pRegistry, &r);

    bV_FieldRegistry collected;
    collected[1].type = bV_FieldType::String;
    // Collecting copies every class entry and overwrites the entry already at id 1. Collecting
    // with true adds nothing for Sample.
    second.CollectRegistry(collected, false);
    EXPECT_EQ(collected.size(), r.size());
    EXPECT_EQ(collected[1].type, bV_FieldType::U8);
    bV_FieldRegistry bases;
    second.CollectRegistry(bases, true);
    EXPECT_TRUE(bases.empty());

    // The type name contains the class name, for Sample and for Child alike.
    EXPECT_NE(second.GetTypeName().find("Sample"), std::string::npos);
    EXPECT_NE(second.m_embedded.GetTypeName().find("Child"), std::string::npos);
}
