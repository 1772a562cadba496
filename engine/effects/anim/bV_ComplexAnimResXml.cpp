// The cut-out animation description: root "animation" (type "complex", "calc_type")
// holding "objs", the tree of sub-objects ("obj" elements with an optional "text",
// "depend_params", "ps" and child "obj"s), and "funcs", the functions ("func" elements
// whose "obj" elements name a sub-object and hold its "anim" tracks of "fr" keys, and
// the content of its particle system in "ps"). Values are taken as written: angles in
// radians, alpha and colours 0..1, times in seconds, positions in pixels.

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

#include "core/log/bV_Log.h"
#include "core/values/bV_NumberText.h"
#include "effects/anim/bV_AnimXml.h"
#include "effects/anim/bV_ComplexAnimRecords.h"
#include "effects/anim/bV_ComplexAnimRes.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "platform/font/bV_TextStyle.h"
#include "scene/text/bV_Text.h"

using tinyxml2::XMLElement;

namespace
{
// Elements of one name among a parent's children, in document order.
template <class Fn>
void ForEachChild(const XMLElement& parent, const char* sName, Fn&& fn)
{
    // The named lookups skip sibling elements of other names, so interleaved unrelated elements
    // are ignored.
    for (const XMLElement* pChild = parent.FirstChildElement(sName); pChild; pChild = pChild->NextSiblingElement(sName))
        fn(*pChild);
}

// A real truncated toward zero; values beyond the int range stop at its ends.
int TruncatedReal(const XMLElement& element, const char* sName)
{
    const float fValue = AnimXmlReal(element, sName);
    // Casting NaN to int is undefined behaviour, so it is mapped to 0 first.
    if (std::isnan(fValue))
        return 0;
    const float fLimit = 2147483520.0f;  // the largest float below 2^31
    // The clamp keeps the cast defined, and the cast itself truncates, so 3.9 gives 3 and -3.9
    // gives -3.
    return static_cast<int>(std::clamp(fValue, -fLimit, fLimit));
}

void AddTag(std::vector<std::string>& vTags, const std::string& sTag)
{
    // The same rule as CollectTags' AddNonEmpty: empty tags are skipped and duplicates are kept
    // once, in order of first appearance.
    if (!sTag.empty() && std::find(vTags.begin(), vTags.end(), sTag) == vTags.end())
        vTags.push_back(sTag);
}

std::unique_ptr<bV_Text> ParseText(const XMLElement& element)
{
    bV_TextStyle style;
    // The defaults come first so that any attribute or child element not present keeps its
    // default.
    style.SetDefaults();
    style.fontsize = AnimXmlInt(element, "fsize");
    style.fonttype = AnimXmlInt(element, "fstyle");
    const int iFormat = AnimXmlInt(element, "format");
    // "format" packs the horizontal alignment in bits 0 and 1 and the vertical alignment in bits 2
    // and 3; format 6 (binary 0110) gives align 2 and align_v 1.
    style.align = iFormat & 3;
    style.align_v = (iFormat >> 2) & 3;
    // The colour channels and line spacing are read with 1.0 as the fallback.
    style.fontcolor_r = AnimXmlReal(element, "r", 1.0f);
    style.fontcolor_g = AnimXmlReal(element, "g", 1.0f);
    style.fontcolor_b = AnimXmlReal(element, "b", 1.0f);
    style.linespacing = AnimXmlReal(element, "line_spacing", 1.0f);
    // An "outline" child switches the outline on; without it the outline settings stay as
    // SetDefaults left them. The outline size falls back to 1.
    if (const XMLElement* pOutline = element.FirstChildElement("outline"))
    {
        style.display_outline = true;
        style.outline_color_r = AnimXmlReal(*pOutline, "r", 1.0f);
        style.outline_color_g = AnimXmlReal(*pOutline, "g", 1.0f);
        style.outline_color_b = AnimXmlReal(*pOutline, "b", 1.0f);
        style.outline_alpha = AnimXmlReal(*pOutline, "a", 1.0f);
        style.outline_size = AnimXmlInt(*pOutline, "size", 1);
    }
    // A "shadow" child works the same way; its offsets are read with no fallback passed.
    if (const XMLElement* pShadow = element.FirstChildElement("shadow"))
    {
        style.display_shadow = true;
        style.shadow_color_r = AnimXmlReal(*pShadow, "r", 1.0f);
        style.shadow_color_g = AnimXmlReal(*pShadow, "g", 1.0f);
        style.shadow_color_b = AnimXmlReal(*pShadow, "b", 1.0f);
        style.shadow_alpha = AnimXmlReal(*pShadow, "a", 1.0f);
        style.shadow_pos_x = AnimXmlReal(*pShadow, "x");
        style.shadow_pos_y = AnimXmlReal(*pShadow, "y");
    }

    auto pText = std::make_unique<bV_Text>();
    // The font resource is "assets/fonts/" followed by "fname" as written.
    pText->SetRes("assets/fonts/" + AnimXmlText(element, "fname"));
    const int iMaxWidth = AnimXmlInt(element, "maxw");
    // SetMaxWidth is called only for a positive "maxw"; zero or negative values leave the text's
    // own width setting.
    if (iMaxWidth > 0)
        pText->SetMaxWidth(iMaxWidth);
    pText->SetStyle(style);
    return pText;
}

std::vector<bV_ComplexAnimRes::SDependendParam> ParseDependParams(const XMLElement& element)
{
    std::vector<bV_ComplexAnimRes::SDependendParam> vParams;
    // Every attribute of the element becomes one param, in attribute order, whatever its name;
    // unknown names get kAnimParamCustom.
    for (const tinyxml2::XMLAttribute* pAttribute = element.FirstAttribute(); pAttribute;
         pAttribute = pAttribute->Next())
    {
        bV_ComplexAnimRes::SDependendParam param;
        param.kind = bV_ComplexAnimRes::DependKindOfName(pAttribute->Name());
        // Only a value that reads as exactly 1 sets the flag; any other number gives 0.
        param.flag = TextToInt(pAttribute->Value()) == 1 ? 1 : 0;
        vParams.push_back(param);
    }
    return vParams;
}
} // namespace

bool bV_ComplexAnimRes::ParseXml(const tinyxml2::XMLDocument& document, const std::string& sSource)
{
    m_sSource = sSource;
    const XMLElement* pRoot = document.RootElement();
    // Without a root element nothing is read, and the result is still true.
    if (!pRoot)
        return true;
    m_bCalcType = AnimXmlFlag(*pRoot, "calc_type");

    // A missing "objs" or "funcs" is logged and the other part is still parsed.
    const XMLElement* pObjects = pRoot->FirstChildElement("objs");
    if (pObjects)
    {
        // One counter serves the whole tree, so ids follow document preorder: objs A{B,C} then D
        // give A 0, B 1, C 2, D 3.
        int iNextId = 0;
        ForEachChild(*pObjects, "obj", [&](const XMLElement& obj) { m_vObjects.push_back(ParseObject(obj, iNextId, nullptr)); });
    }
    else
    {
        Log("Error: complex animation %s has no \"objs\" element.", sSource.c_str());
    }

    // Functions must be parsed after the objects, because ParseFunctionObject resolves sub-objects
    // by name through FindObject.
    const XMLElement* pFunctions = pRoot->FirstChildElement("funcs");
    if (pFunctions)
        ForEachChild(*pFunctions, "func", [&](const XMLElement& func) { ParseFunction(func); });
    else
        Log("Error: complex animation %s has no \"funcs\" element.", sSource.c_str());
    return true;
}

std::unique_ptr<bV_ComplexAnimRes::SAnimObject> bV_ComplexAnimRes::ParseObject(const XMLElement& element, int& iNextId,
                                                                               SAnimObject* pParent)
{
    auto pObject = std::make_unique<SAnimObject>();
    SAnimObject& object = *pObject;
    object.resource = this;
    object.parent = pParent;
    object.name = AnimXmlText(element, "name");
    // The id is taken before the children are parsed, which gives the preorder numbering.
    object.id = iNextId++;
    object.res = AnimXmlText(element, "res");
    object.resTag = AnimXmlText(element, "res_tag");
    AddTag(m_vResTags, object.resTag);
    object.frame = TruncatedReal(element, "frame");
    object.drawOffX = AnimXmlReal(element, "drawoff_x");
    object.drawOffY = AnimXmlReal(element, "drawoff_y");
    object.posX = AnimXmlReal(element, "pos_x");
    object.posY = AnimXmlReal(element, "pos_y");
    object.posZ = AnimXmlReal(element, "pos_z");
    object.blendMode = AnimXmlInt(element, "blendmode");
    object.animTag = AnimXmlText(element, "anim_tag");
    object.blur = AnimXmlReal(element, "blur");
    object.grayscale = AnimXmlFlag(element, "grayscale");
    object.blurTag = AnimXmlText(element, "blur_tag");
    AddTag(m_vBlurTags, object.blurTag);
    object.grayscaleTag = AnimXmlText(element, "grayscale_tag");
    AddTag(m_vGrayscaleTags, object.grayscaleTag);
    object.cropInit = AnimXmlFlag(element, "croprect_init");
    // The crop rectangle is read only when "croprect_init" is set, as integers converted to float.
    if (object.cropInit)
    {
        object.crop = SCropRect{static_cast<float>(AnimXmlInt(element, "croprect_x")),
                                static_cast<float>(AnimXmlInt(element, "croprect_y")),
                                static_cast<float>(AnimXmlInt(element, "croprect_w")),
                                static_cast<float>(AnimXmlInt(element, "croprect_h"))};
    }
    object.subFunc = AnimXmlFlag(element, "subfunc");
    // "sbfloop" is read only for sub-function objects.
    if (object.subFunc)
        object.sbfLoop = AnimXmlFlag(element, "sbfloop");

    if (const XMLElement* pText = element.FirstChildElement("text"))
    {
        object.text = ParseText(*pText);
        // The text offsets are attributes of the "text" element itself.
        object.textOffsetX = AnimXmlReal(*pText, "x");
        object.textOffsetY = AnimXmlReal(*pText, "y");
    }
    if (const XMLElement* pParams = element.FirstChildElement("depend_params"))
        object.dependParams = ParseDependParams(*pParams);
    // The particle system starts empty here; ParseFunctionObject fills it from a function's "ps"
    // element.
    if (const XMLElement* pSystem = element.FirstChildElement("ps"))
    {
        // Its content comes with the functions.
        object.particleSystem = std::make_unique<bV_PartSysImpl_Rnd>(true);
        object.hasParticleSystem = true;
        object.particleFree = AnimXmlFlag(*pSystem, "is_particle_free");
        object.psProcessLoop = AnimXmlFlag(*pSystem, "is_ps_process_loop");
    }
    ForEachChild(element, "obj",
                 [&](const XMLElement& child) { object.children.push_back(ParseObject(child, iNextId, &object)); });
    return pObject;
}

void bV_ComplexAnimRes::ParseFunction(const XMLElement& element)
{
    auto pFunction = std::make_unique<SFunction>();
    pFunction->name = AnimXmlText(element, "name");
    pFunction->loop = AnimXmlFlag(element, "loop");
    ForEachChild(element, "obj", [&](const XMLElement& obj) { ParseFunctionObject(obj, *pFunction); });
    const std::string sName = pFunction->name;
    // As on the stream road, a later function of the same name replaces the earlier one.
    m_mFunctions[sName] = std::move(pFunction);
}

void bV_ComplexAnimRes::ParseFunctionObject(const XMLElement& element, SFunction& function)
{
    // The deep search reaches sub-objects at any depth; with duplicate names the first in search
    // order is used. An unknown name drops the whole element, tracks included, without a log.
    SAnimObject* pObject = FindObject(AnimXmlText(element, "name"), true);
    if (!pObject)
        return;
    if (const XMLElement* pSystem = element.FirstChildElement("ps"))
    {
        // psStartKey is set even when the sub-object declares no particle system. Any later
        // function with a "ps" for the same sub-object overwrites both it and the system's
        // content.
        pObject->psStartKey = AnimXmlInt(*pSystem, "ps_fr_index");
        if (pObject->particleSystem)
            pObject->particleSystem->LoadXml(pSystem);
        else
            Log("Error: complex animation %s gives a particle system to the sub-object \"%s\", which declares none.",
                m_sSource.c_str(), pObject->name.c_str());
    }

    auto pTracks = std::make_unique<SAnimFunctionObject>();
    pTracks->objectId = pObject->id;
    pTracks->resource = this;
    ForEachChild(element, "anim", [&](const XMLElement& anim) {
        pTracks->tracks.push_back(ParseTrack(anim, *pObject, function.duration));
    });
    // Entries are keyed by sub-object id, so a second "obj" element for the same sub-object within
    // one function replaces the first's tracks.
    function.objects[pObject->id] = std::move(pTracks);
}

std::unique_ptr<bV_ComplexAnimRes::SAnimLine> bV_ComplexAnimRes::ParseTrack(const XMLElement& element,
                                                                             SAnimObject& object, float& fDuration)
{
    auto pTrack = std::make_unique<SAnimLine>();
    SAnimLine& track = *pTrack;
    // An unknown "tp" gives kComplexParamNone.
    track.kind = TrackKindOfName(AnimXmlText(element, "tp"));
    track.loop = AnimXmlFlag(element, "loop");
    track.loopFrame = AnimXmlInt(element, "loop_frame");
    // Grid tracks read their triangles once per track and their vertices once per key.
    const bool bGrid = track.kind == kComplexParamGrid;
    if (bGrid)
    {
        if (const XMLElement* pTriangles = element.FirstChildElement("triangles"))
            ForEachChild(*pTriangles, "tr", [&](const XMLElement& tr) {
                track.triangles.push_back(
                    STriangle{AnimXmlInt(tr, "v0"), AnimXmlInt(tr, "v1"), AnimXmlInt(tr, "v2")});
            });
        else
            Log("Error: complex animation %s has a grid track without \"triangles\" for \"%s\".", m_sSource.c_str(),
                object.name.c_str());
    }

    ForEachChild(element, "fr", [&](const XMLElement& fr) {
        std::unique_ptr<SFrame> pKey;
        // Text keys store their "v" as text; their numeric v is never read here, so it keeps its
        // default, which also feeds the handle and tagValue fallbacks.
        if (track.kind == kComplexParamText)
        {
            auto pText = std::make_unique<STextFrame>();
            pText->text = AnimXmlText(fr, "v");
            pKey = std::move(pText);
        }
        else
        {
            pKey = std::make_unique<SFrame>();
            pKey->v = AnimXmlReal(fr, "v");
        }
        SFrame& key = *pKey;
        key.t = AnimXmlReal(fr, "t");
        key.interp = AnimXmlInt(fr, "i");
        // "t" and "v" are read first because the handle times and values fall back to them when
        // their attributes are absent.
        key.fmT = AnimXmlReal(fr, "fm_t", key.t);
        key.bmT = AnimXmlReal(fr, "bm_t", key.t);
        key.fmV = AnimXmlReal(fr, "fm_v", key.v);
        key.bmV = AnimXmlReal(fr, "bm_v", key.v);
        key.tag = AnimXmlText(fr, "tag");
        if (!key.tag.empty())
        {
            // tagValue records the key's value as written, alongside its tag.
            key.tagValue = key.v;
            AddTag(m_vKeyTags, key.tag);
        }
        if (bGrid)
        {
            if (const XMLElement* pVertices = fr.FirstChildElement("vertexs"))
                ForEachChild(*pVertices, "v", [&](const XMLElement& v) {
                    key.vertices.push_back(SVertex{AnimXmlReal(v, "x"), AnimXmlReal(v, "y"), AnimXmlReal(v, "tu"),
                                                   AnimXmlReal(v, "tv")});
                });
            else
                Log("Error: complex animation %s has a grid key without \"vertexs\" for \"%s\".", m_sSource.c_str(),
                    object.name.c_str());
        }
        if (track.kind == kComplexParamCropRect)
            key.crop = SCropRect{AnimXmlReal(fr, "croprect_x"), AnimXmlReal(fr, "croprect_y"),
                                 AnimXmlReal(fr, "croprect_w"), AnimXmlReal(fr, "croprect_h")};
        // The function's duration only grows: it ends as the largest key time over every track of
        // every sub-object in the function.
        fDuration = std::max(fDuration, key.t);
        track.keys.push_back(std::move(pKey));
    });

    // An out-of-range loop frame resets to 0; with 5 keys, loop_frame 5 or -1 gives 0, and with no
    // keys any value gives 0.
    if (track.loopFrame < 0 || static_cast<size_t>(track.loopFrame) >= track.keys.size())
        track.loopFrame = 0;
    if (bGrid)
        object.BuildMesh(track);
    return pTrack;
}
