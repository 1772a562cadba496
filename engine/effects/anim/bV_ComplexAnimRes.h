#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/serialize/bV_SerializableObjectImpl.h"
#include "effects/anim/bV_AnimResource.h"

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
}

class bV_ByteReader;
class bV_SerializableResObjectGroup;

// The shared, read-only description of one cut-out animation: a tree of sub-objects
// (textured quads or meshes, with an optional text and an optional embedded particle
// system), named functions whose tracks key the sub-objects' properties over time,
// and the tags by which scripts set key values, textures, blur and grayscale.
//
// It is read once per res path, from "<res>.xml" or from the tagged-field stream of
// "<res>.anm", and shared through the resource hub under the path followed by
// kAnimResourceSuffix. Players copy what they animate; the resource itself changes
// only through its counted graphics loading.
//
// As the root record of an ".anm" stream its fields are: 2 calc_type (u8), 3 the
// texture names by index (a resource group), 4 the top-level sub-objects, 5 the
// functions (both lists with a u16 count), 6 the font table (name to u8 index).
// The records are in bV_ComplexAnimRecords.h, their stream forms in
// bV_ComplexAnimStream.h.
class bV_ComplexAnimRes : public bV_AnimResource, public bV_SerializableObjectImpl<bV_ComplexAnimRes>
{
public:
    // Plain records.
    struct SVertex;
    struct STriangle;
    struct SCropRect;
    struct SFrame;
    struct STextFrame;
    struct SAnimLine;
    struct SAnimFunctionObject;
    struct SFunction;
    struct SDependendParam;
    struct SAnimObject;
    // Their stream forms, and the two stream records without a plain twin.
    struct DSVertex;
    struct DSTriangle;
    struct DSFrame;
    struct DSTextFrame;
    struct DSAnimLine;
    struct DSAnimFunctionObject;
    struct DSFunction;
    struct DSDependendParam;
    struct DSAnimObject;
    struct DSAnimText;
    struct DSParticleSystemData;

    using FunctionMap = std::map<std::string, std::unique_ptr<SFunction>>;
    using ObjectList = std::vector<std::unique_ptr<SAnimObject>>;

    bV_ComplexAnimRes();
    ~bV_ComplexAnimRes() override;

    std::unique_ptr<bV_AnimImpl> CreatePlayer() const override;

    // The description every object of the res path shares: the resource hub's entry
    // under the path followed by kAnimResourceSuffix when there is one (nothing is read
    // then), else a new one filled from the document or the reader (standing after the
    // kind tag) and entered into the hub. Empty for a damaged stream, which enters nothing.
    static std::shared_ptr<bV_Resource> ShareFromXml(const std::string& sRes, const tinyxml2::XMLDocument& document);
    static std::shared_ptr<bV_Resource> ShareFromBinary(const std::string& sRes, bV_ByteReader& reader);

    // Fills the resource from a parsed description whose root is "animation". Content
    // that lacks a required element is taken as far as it goes and the lack is logged
    // with sSource (the file's name). Always true.
    bool ParseXml(const tinyxml2::XMLDocument& document, const std::string& sSource);
    // Reads the root record from a reader standing after the kind tag. False, logged
    // with sSource, for a damaged stream; the resource is then to be discarded.
    bool ReadBinary(bV_ByteReader& reader, const std::string& sSource);
    // Called for each record the stream road has read while ReadBinary runs: "frame"
    // and "text_frame" keys give their tags, "anim_text" finds its font name, "anim_obj"
    // gives its res, blur and grayscale tags.
    void CollectTags(const std::string& sKind, bV_SerializableObject& record);

    // The first top-level sub-object with the name or id; when none and bDeep, each
    // top-level sub-object's subtree in order, each level's direct children before
    // their own children. Null when none.
    SAnimObject* FindObject(const std::string& sName, bool bDeep) const;
    SAnimObject* FindObjectById(int iId, bool bDeep) const;

    // Counted per animation object: the first load loads every sub-object's graphics
    // from the folder (the animation file's folder), the last unload releases them.
    void LoadGraphic(const std::string& sFolder);
    void UnloadGraphic();

    // Track kinds by the "tp" name, and the properties a free particle system takes
    // over by the "depend_params" name (bV_AnimParam and bV_ComplexParam values).
    static int TrackKindOfName(const std::string& sName);
    static int DependKindOfName(const std::string& sName);

    bool GetCalcType() const { return m_bCalcType; }
    const FunctionMap& GetFunctions() const { return m_mFunctions; }
    const ObjectList& GetObjects() const { return m_vObjects; }
    // Null for a description read from XML, or a stream without texture names.
    const bV_SerializableResObjectGroup* GetResourceNames() const;
    const std::map<std::string, uint8_t>& GetFontTable() const { return m_mFontTable; }
    // Each tag once, in order of first appearance.
    const std::vector<std::string>& GetKeyTags() const { return m_vKeyTags; }
    const std::vector<std::string>& GetResTags() const { return m_vResTags; }
    const std::vector<std::string>& GetBlurTags() const { return m_vBlurTags; }
    const std::vector<std::string>& GetGrayscaleTags() const { return m_vGrayscaleTags; }
    int GetGraphicsCount() const { return m_iGraphicsCount; }

    // Stream road.
    void OnElementLoaded(uint8_t uId, bV_SerializableObject* pElement) override;
    void AfterLoad() override;

private:
    static bV_SerializableObject* AddObject(bV_SerializableObject* pParent);
    static bV_SerializableObject* AddFunction(bV_SerializableObject* pParent);

    // XML road.
    std::unique_ptr<SAnimObject> ParseObject(const tinyxml2::XMLElement& element, int& iNextId, SAnimObject* pParent);
    void ParseFunction(const tinyxml2::XMLElement& element);
    void ParseFunctionObject(const tinyxml2::XMLElement& element, SFunction& function);
    std::unique_ptr<SAnimLine> ParseTrack(const tinyxml2::XMLElement& element, SAnimObject& object, float& fDuration);

    std::string m_sSource;
    bool m_bCalcType = false;
    uint8_t m_uRawCalcType = 0;
    // The stream's texture names by index (a bV_SerializableResObjectGroup); owned.
    bV_SerializableObject* m_pResourceNames = nullptr;
    std::map<std::string, uint8_t> m_mFontTable;
    std::vector<std::string> m_vKeyTags;
    std::vector<std::string> m_vResTags;
    std::vector<std::string> m_vBlurTags;
    std::vector<std::string> m_vGrayscaleTags;
    int m_iGraphicsCount = 0;
    FunctionMap m_mFunctions;
    ObjectList m_vObjects;
    // A function being read from the stream; it enters the map once it is whole.
    std::unique_ptr<DSFunction> m_pReadingFunction;
};
