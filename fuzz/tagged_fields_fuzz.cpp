// The tagged-field reader: a version byte, a kind tag, then a record with a field of
// every kind, nested records among them; and the resource-reference list that binary
// animation and particle files begin with.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/serialize/bV_ByteBuffer.h"
#include "core/serialize/bV_ByteReader.h"
#include "core/serialize/bV_FieldRegistration.h"
#include "core/serialize/bV_SerializableObjectImpl.h"
#include "core/serialize/bV_SerializableResObjectGroup.h"

namespace
{
// Converter for field 9: the value passed in is halved, so 7 gives 3.5.
float Halve(bV_SerializableObject*, float* pValue)
{
    return *pValue / 2.0f;
}

// Fills a descriptor directly for field kinds registered here without a helper; value is a map's
// value type and stays None otherwise.
bV_FieldDescriptor Descriptor(bV_FieldType type, bV_FieldType element, std::ptrdiff_t iMember,
                              bV_FieldType value = bV_FieldType::None)
{
    bV_FieldDescriptor d;
    d.type = type;
    d.elementType = element;
    d.valueType = value;
    d.member = iMember;
    return d;
}

// A record with one member for each field kind under tags 1 to 24, so that one input can reach
// every reader path, nested records included.
class Record : public bV_SerializableObjectImpl<Record>
{
public:
    Record()
    {
        // The registry belongs to the class, so only the first Record fills it; every later one,
        // children included, returns here.
        bV_FieldRegistry& r = ClassRegistry();
        if (!r.empty())
            return;
        RegisterField(r, 1, bV_FieldType::U8, MemberOffset(&m_u8));
        RegisterField(r, 2, bV_FieldType::S8, MemberOffset(&m_s8));
        RegisterField(r, 3, bV_FieldType::S16, MemberOffset(&m_s16));
        RegisterField(r, 4, bV_FieldType::U16, MemberOffset(&m_u16));
        RegisterField(r, 5, bV_FieldType::S32, MemberOffset(&m_s32));
        RegisterField(r, 6, bV_FieldType::U32, MemberOffset(&m_u32));
        RegisterFloatField(r, 7, MemberOffset(&m_f));
        RegisterField(r, 8, bV_FieldType::String, MemberOffset(&m_s));
        RegisterConverterField(r, 9, bV_FieldType::S16, &Halve, MemberOffset(&m_fConverted));
        // Tags 10 to 12 are vectors whose elements are U16, String and Float.
        r[10] = Descriptor(bV_FieldType::Vector8, bV_FieldType::U16, MemberOffset(&m_vU16));
        r[11] = Descriptor(bV_FieldType::Vector16, bV_FieldType::String, MemberOffset(&m_vStrings));
        r[12] = Descriptor(bV_FieldType::Vector32, bV_FieldType::Float, MemberOffset(&m_vFloats));
        // List fields make each element through AddChild, which appends a new Record to
        // m_vChildren, so lists nest records as deep as the input describes.
        RegisterContainerField(r, 13, bV_FieldType::List8, &AddChild);
        RegisterContainerField(r, 14, bV_FieldType::List16, &AddChild);
        RegisterContainerField(r, 15, bV_FieldType::List32, &AddChild);
        RegisterField(r, 16, bV_FieldType::Object, MemberOffset(&m_resources));
        // Field 17 builds its object with Make and stores the pointer in m_pCreated, which the
        // destructor deletes.
        RegisterCreatedField(r, 17, &Make, MemberOffset(&m_pCreated));
        // Optional fields are held by pointer and start null; the destructor deletes whatever was
        // made.
        r[18] = Descriptor(bV_FieldType::OptString, bV_FieldType::None, MemberOffset(&m_pOptString));
        r[19] = Descriptor(bV_FieldType::OptVector8, bV_FieldType::S32, MemberOffset(&m_pOptS32));
        r[20] = Descriptor(bV_FieldType::OptVector16, bV_FieldType::U8, MemberOffset(&m_pOptU8));
        r[21] = Descriptor(bV_FieldType::OptVector32, bV_FieldType::String, MemberOffset(&m_pOptStrings));
        RegisterMapField(r, 22, MemberOffset(&m_mNames));
        // Map descriptors give the key type as element and the value type last: U16 to Float here,
        // S32 to String below.
        r[23] = Descriptor(bV_FieldType::Map16, bV_FieldType::U16, MemberOffset(&m_mFloats), bV_FieldType::Float);
        r[24] = Descriptor(bV_FieldType::Map32, bV_FieldType::S32, MemberOffset(&m_mTexts), bV_FieldType::String);
    }

    ~Record() override
    {
        // delete on null does nothing, so fields the input left out cost nothing here.
        delete m_pCreated;
        delete m_pOptString;
        delete m_pOptS32;
        delete m_pOptU8;
        delete m_pOptStrings;
    }

    // Copies are deleted because the record owns raw pointers, which two copies would both delete.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    static bV_SerializableObject* Make() { return new Record(); }
    // Called by the reader for each list element with the record being read; the child returned
    // takes the element's fields.
    static bV_SerializableObject* AddChild(bV_SerializableObject* pParent)
    {
        auto* pRecord = static_cast<Record*>(pParent);
        pRecord->m_vChildren.push_back(std::make_unique<Record>());
        return pRecord->m_vChildren.back().get();
    }

private:
    uint8_t m_u8 = 0;
    int8_t m_s8 = 0;
    int16_t m_s16 = 0;
    uint16_t m_u16 = 0;
    int32_t m_s32 = 0;
    uint32_t m_u32 = 0;
    float m_f = 0.0f;
    std::string m_s;
    float m_fConverted = 0.0f;
    std::vector<uint16_t> m_vU16;
    std::vector<std::string> m_vStrings;
    std::vector<float> m_vFloats;
    std::vector<std::unique_ptr<Record>> m_vChildren;
    // Field 16 reads a nested resource group as an object.
    bV_SerializableResObjectGroup m_resources;
    bV_SerializableObject* m_pCreated = nullptr;
    std::string* m_pOptString = nullptr;
    std::vector<int32_t>* m_pOptS32 = nullptr;
    std::vector<uint8_t>* m_pOptU8 = nullptr;
    std::vector<std::string>* m_pOptStrings = nullptr;
    std::map<std::string, uint8_t> m_mNames;
    std::map<uint16_t, float> m_mFloats;
    std::map<int32_t, std::string> m_mTexts;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    bV_ByteBuffer buffer;
    // The input is copied into the buffer's own storage.
    buffer.AssignStorage(std::vector<uint8_t>(pData, pData + uSize));
    bV_ByteReader reader(&buffer);
    std::string sTag;
    // An input without a readable tag stops before any object is read.
    if (!reader.ReadTag(sTag))
        return 0;
    // The tag "resources" reads the resource-reference list alone; any other tag reads a Record.
    if (sTag == "resources")
    {
        bV_SerializableResObjectGroup group;
        reader.ReadObject(&group);
        return 0;
    }
    Record record;
    reader.ReadObject(&record);
    return 0;
}
