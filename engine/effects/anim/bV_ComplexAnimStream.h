#pragma once

// The ".anm" stream forms of the cut-out animation records: each plain record plus its
// field registry, and what it does once read. Numbers the stream stores narrower than
// the record keeps them are read into raw members and widened after the record's end.
// Ids a record does not register fail the whole read.

#include <cstdint>
#include <memory>
#include <string>

#include "core/serialize/bV_SerializableObjectImpl.h"
#include "effects/anim/bV_ComplexAnimRecords.h"

// While a resource reads its stream, the records it reads report to it (see
// bV_ComplexAnimRes::CollectTags). One read at a time, on the main thread.
class bV_ComplexAnimTagHook
{
public:
    explicit bV_ComplexAnimTagHook(bV_ComplexAnimRes* pResource);
    ~bV_ComplexAnimTagHook();
    bV_ComplexAnimTagHook(const bV_ComplexAnimTagHook&) = delete;
    bV_ComplexAnimTagHook& operator=(const bV_ComplexAnimTagHook&) = delete;

    static void Report(const char* sKind, bV_SerializableObject& record);

private:
    bV_ComplexAnimRes* m_pPrevious;
};

// Fields: 1 x, 2 y, 3 tu, 4 tv (floats).
struct bV_ComplexAnimRes::DSVertex : SVertex, bV_SerializableObjectImpl<DSVertex>
{
    DSVertex();
};

// Fields: 1 v0, 2 v1, 3 v2 (u16).
struct bV_ComplexAnimRes::DSTriangle : STriangle, bV_SerializableObjectImpl<DSTriangle>
{
    DSTriangle();
    void AfterLoad() override;

    uint16_t rawV0 = 0;
    uint16_t rawV1 = 0;
    uint16_t rawV2 = 0;
};

// A key of a track of the given kind, which decides the unit conversion of its values
// (degrees to radians for angles, 0..255 to 0..1 for alpha and colours).
// Fields: 1 t; 2, 9, 10, 11 the value (float, u8, s16, u8); 3 the marker (u8);
// 4 bm_t; 5, 12, 13, 14 bm_v; 6 fm_t; 7, 15, 16, 17 fm_v (float, s16, s16, float);
// 8 vertices (u16 count); 18 tag; 21 crop present (u8); 22 to 25 crop x, y, w, h (s16).
struct bV_ComplexAnimRes::DSFrame : SFrame, bV_SerializableObjectImpl<DSFrame>
{
    explicit DSFrame(int iKind);

    static float ConvertValue(bV_SerializableObject* pRecord, float* pValue);
    void OnElementLoaded(uint8_t uId, bV_SerializableObject* pElement) override;
    void AfterLoad() override;

    int kind;
    uint8_t rawInterp = 0;
    uint8_t cropPresent = 0;
    int16_t cropValues[4] = {0, 0, 0, 0};
    // The vertex being read; it joins the vertices once whole.
    std::unique_ptr<DSVertex> readingVertex;

private:
    static bV_SerializableObject* AddVertex(bV_SerializableObject* pParent);
};

// Fields: 1 t, 3 the marker (u8), 18 tag, 19 text.
struct bV_ComplexAnimRes::DSTextFrame : STextFrame, bV_SerializableObjectImpl<DSTextFrame>
{
    DSTextFrame();
    void AfterLoad() override;

    uint8_t rawInterp = 0;
};

// Fields: 1 kind (u8), 2 loop (u8), 3 loop_frame (u16), 4 keys and 5 triangles (u16
// counts). Keys are made with the kind read so far, so the kind must come first.
struct bV_ComplexAnimRes::DSAnimLine : SAnimLine, bV_SerializableObjectImpl<DSAnimLine>
{
    DSAnimLine();
    void OnElementLoaded(uint8_t uId, bV_SerializableObject* pElement) override;
    void AfterLoad() override;

    // The largest key time.
    float duration = 0.0f;
    uint8_t rawKind = kComplexParamNone;
    uint8_t rawLoop = 0;
    uint16_t rawLoopFrame = 0;
    std::unique_ptr<DSTriangle> readingTriangle;

private:
    static bV_SerializableObject* AddKey(bV_SerializableObject* pParent);
    static bV_SerializableObject* AddTriangle(bV_SerializableObject* pParent);
};

// Fields: 1 object id (u16), 2 tracks (u8 count). Once read, its grid tracks give the
// sub-object of the id its mesh triangles.
struct bV_ComplexAnimRes::DSAnimFunctionObject : SAnimFunctionObject, bV_SerializableObjectImpl<DSAnimFunctionObject>
{
    DSAnimFunctionObject();
    void OnElementLoaded(uint8_t uId, bV_SerializableObject* pElement) override;
    void AfterLoad() override;

    // The largest track duration.
    float duration = 0.0f;
    uint16_t rawObjectId = 0xFFFF;

private:
    static bV_SerializableObject* AddTrack(bV_SerializableObject* pParent);
};

// Fields: 1 name, 2 loop (u8), 3 track sets (u16 count), each entering the map under
// its object id once read.
struct bV_ComplexAnimRes::DSFunction : SFunction, bV_SerializableObjectImpl<DSFunction>
{
    DSFunction();
    void OnElementCreated(uint8_t uId, bV_SerializableObject* pElement) override;
    void OnElementLoaded(uint8_t uId, bV_SerializableObject* pElement) override;
    void AfterLoad() override;

    bV_ComplexAnimRes* resource = nullptr;
    uint8_t rawLoop = 0;
    std::unique_ptr<DSAnimFunctionObject> readingObject;

private:
    static bV_SerializableObject* AddObject(bV_SerializableObject* pParent);
};

// Fields: 1 kind (u8), 2 flag (u8).
struct bV_ComplexAnimRes::DSDependendParam : SDependendParam, bV_SerializableObjectImpl<DSDependendParam>
{
    DSDependendParam();
    void AfterLoad() override;

    uint8_t rawKind = kAnimParamCustom;
    uint8_t rawFlag = 0;
};

// The text of a sub-object as the stream stores it: the font by its index into the
// resource's font table, colours and alphas as bytes 0..255.
// Fields: 1 font index, 2 fontsize, 3 fonttype (u8); 4 format (s32; bits 0-1 align,
// 2-3 vertical align); 5-7 colour; 8, 9 two s16 without use; 10 linespacing (float);
// 11 outline shown; 12-14 outline colour; 15 outline alpha; 16 outline size;
// 17 shadow shown; 18-20 shadow colour; 21 shadow alpha; 22, 23 shadow x, y (u8);
// 31, 32 text x, y; 33 max width (s16).
struct bV_ComplexAnimRes::DSAnimText : bV_SerializableObjectImpl<DSAnimText>
{
    DSAnimText();
    static float ConvertColor(bV_SerializableObject* pRecord, float* pValue);
    void AfterLoad() override;

    std::string fontName;
    uint8_t fontIndex = 0;
    uint8_t fontSize = 0;
    uint8_t fontType = 0;
    int32_t format = 0;
    float colorR = 1.0f;
    float colorG = 1.0f;
    float colorB = 1.0f;
    int16_t unused1 = 0;
    int16_t unused2 = 0;
    float lineSpacing = 1.0f;
    uint8_t displayOutline = 0;
    float outlineR = 1.0f;
    float outlineG = 1.0f;
    float outlineB = 1.0f;
    float outlineAlpha = 1.0f;
    uint8_t outlineSize = 1;
    uint8_t displayShadow = 0;
    float shadowR = 1.0f;
    float shadowG = 1.0f;
    float shadowB = 1.0f;
    float shadowAlpha = 1.0f;
    uint8_t shadowX = 0;
    uint8_t shadowY = 0;
    int16_t textX = 0;
    int16_t textY = 0;
    int16_t maxWidth = 0;
};

// The embedded particle system of a sub-object. It reads itself: ids ended by 0 or by
// the end of the data, 1 the start key (s16), 2 free (u8), 3 process loop (u8),
// 11 a whole curve-driven particle system. An unknown id, a short value or a system
// that does not read fails the read.
struct bV_ComplexAnimRes::DSParticleSystemData : bV_SerializableObjectImpl<DSParticleSystemData>
{
    DSParticleSystemData();
    ~DSParticleSystemData() override;
    int ReadCustom(bV_ByteReader& reader) override;

    int16_t startKey = 0;
    bool isFree = false;
    bool processLoop = false;
    std::unique_ptr<bV_PartSysImpl_Rnd> particleSystem;
    // Where the system's texture indices find their names; not owned.
    const bV_SerializableResObjectGroup* resourceList = nullptr;
};

// Fields: 1 id (u16); 2, 3 draw offset; 4 blendmode (u8); 5-7 position (floats);
// 8 anim_tag; 9 res index, 10 frame (u16); 11 subfunc, 12 sbfloop (u8); 13 depend
// params (u8 count); 14 particle data; 15 children (u16 count); 16 text data;
// 17 res_tag; 18 blur (float); 19 grayscale (u8); 21 croprect_init (u8); 22-25 crop
// x, y, w, h (s16); 31 blur_tag; 32 grayscale_tag.
struct bV_ComplexAnimRes::DSAnimObject : SAnimObject, bV_SerializableObjectImpl<DSAnimObject>
{
    DSAnimObject();
    ~DSAnimObject() override;
    void OnObjectCreated(uint8_t uId, bV_SerializableObject* pObject) override;
    void OnElementLoaded(uint8_t uId, bV_SerializableObject* pElement) override;
    void AfterLoad() override;

    // A DSParticleSystemData and a DSAnimText, owned until the record is whole.
    bV_SerializableObject* particleData = nullptr;
    bV_SerializableObject* textData = nullptr;
    int16_t cropValues[4] = {0, 0, 0, 0};
    uint16_t rawId = 0xFFFF;
    uint8_t rawBlendMode = 0;
    uint16_t rawResIndex = 0;
    uint16_t rawFrame = 0;
    uint8_t rawSubFunc = 0;
    uint8_t rawSbfLoop = 0;
    uint8_t rawGrayscale = 0;
    uint8_t rawCropInit = 0;
    std::unique_ptr<DSDependendParam> readingParam;

private:
    static bV_SerializableObject* AddParam(bV_SerializableObject* pParent);
    static bV_SerializableObject* AddChild(bV_SerializableObject* pParent);
    void TakeParticleSystem();
    void MakeText();
};
