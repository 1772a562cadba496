#pragma once

// The records of a cut-out animation: sub-objects, functions, tracks, keys. The
// resource holds the templates read from a file; each player copies the function it
// plays and the sub-objects it draws, so setting key values by tag changes only that
// player's copy.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/bV_RenderState.h"
#include "effects/anim/bV_ComplexAnimRes.h"
#include "scene/tween/bV_AnimParam.h"

struct bV_FrameInfo;
struct bV_InputEvent;
class bV_AnimImpl_Complex;
class bV_IndexList;
class bV_Object;
class bV_PartSysImpl_Rnd;
class bV_Render;
class bV_Text;
class bV_Texture;

// Track and parameter kinds of cut-out animations beyond the property-animation ones.
enum bV_ComplexParam : int
{
    // A track whose "tp" names nothing: evaluated, writes nothing. The default kind.
    kComplexParamNone = 14,
    kComplexParamFrame = 15,
    kComplexParamBlendMode = 16,
    kComplexParamOffsetX = 17,
    kComplexParamOffsetY = 18,
    kComplexParamGrid = 20,
    kComplexParamText = 21,
    kComplexParamCropRect = 22,
};

// A mesh vertex of a grid key: position and texture coordinates (0..1 over the frame).
struct bV_ComplexAnimRes::SVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float tu = 0.0f;
    float tv = 0.0f;
};

// A mesh triangle: indices into a grid key's vertices.
struct bV_ComplexAnimRes::STriangle
{
    int v0 = 0;
    int v1 = 0;
    int v2 = 0;
};

struct bV_ComplexAnimRes::SCropRect
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// One key of a track. Angles are radians, alpha and colours 0..1, times seconds.
struct bV_ComplexAnimRes::SFrame
{
    SFrame() = default;
    virtual ~SFrame();
    SFrame(const SFrame&) = delete;
    SFrame& operator=(const SFrame&) = delete;

    // A plain copy: times, value, handles, marker, vertices and crop rectangle; the tag
    // and its value only when there is a tag.
    virtual std::unique_ptr<SFrame> Clone() const;

    float t = 0.0f;
    float v = 0.0f;
    // Bezier handles: the forward one towards the next key, the backward one towards the previous.
    float fmT = 0.0f;
    float fmV = 0.0f;
    float bmT = 0.0f;
    float bmV = 0.0f;
    // How the way to the next key is interpolated (4: cubic Bezier over the value handles).
    int interp = 0;
    // Grid keys only.
    std::vector<SVertex> vertices;
    // The name under which scripts set the key's value; empty for none.
    std::string tag;
    // The value as loaded, kept only for a tagged key.
    float tagValue = 0.0f;
    // Crop-rectangle keys only.
    std::optional<SCropRect> crop;
};

// A key of a text track.
struct bV_ComplexAnimRes::STextFrame : SFrame
{
    // Time, text, marker, vertices, tag and tag value; no value, handles or crop.
    std::unique_ptr<SFrame> Clone() const override;

    // A string-table id or the raw text.
    std::string text;
};

// The keys of one property of one sub-object.
struct bV_ComplexAnimRes::SAnimLine
{
    SAnimLine() = default;
    virtual ~SAnimLine();
    SAnimLine(const SAnimLine&) = delete;
    SAnimLine& operator=(const SAnimLine&) = delete;

    std::unique_ptr<SAnimLine> Clone() const;
    // Every key tagged sName takes the value (a Bezier key's value handles move with
    // it); every tagged grid key whose tag begins sName reads it as
    // "grid_<word>_<vertex>_<x|y|u|v>" and sets that vertex component.
    void ApplyParam(const std::string& sName, float fValue);
    // Every key tagged sName gets the text.
    void SetText(const std::string& sName, const std::string& sText);

    int kind = kComplexParamNone;
    // STextFrame for text tracks; in file order, expected in ascending time.
    std::vector<std::unique_ptr<SFrame>> keys;
    bool loop = false;
    // The key a looping track returns to; always a valid index or 0.
    int loopFrame = 0;
    // Playback: how far the track's time has been moved back by its own loops.
    float loopOffset = 0.0f;
    // Grid tracks only.
    std::vector<STriangle> triangles;
};

// The tracks of one sub-object within one function.
struct bV_ComplexAnimRes::SAnimFunctionObject
{
    SAnimFunctionObject() = default;
    virtual ~SAnimFunctionObject();
    SAnimFunctionObject(const SAnimFunctionObject&) = delete;
    SAnimFunctionObject& operator=(const SAnimFunctionObject&) = delete;

    // The object id and copies of the tracks; not the resource.
    std::unique_ptr<SAnimFunctionObject> Clone() const;
    void ApplyParam(const std::string& sName, float fValue);
    // Text tracks only.
    void SetText(const std::string& sName, const std::string& sText);

    int objectId = 0xFFFF;
    std::vector<std::unique_ptr<SAnimLine>> tracks;
    bV_ComplexAnimRes* resource = nullptr;
};

// A named timeline.
struct bV_ComplexAnimRes::SFunction
{
    SFunction() = default;
    virtual ~SFunction();
    SFunction(const SFunction&) = delete;
    SFunction& operator=(const SFunction&) = delete;

    // Copies of the track sets, loop and duration; the copy's name is empty.
    std::unique_ptr<SFunction> Clone() const;

    bool loop = false;
    // The largest key time of all tracks, seconds.
    float duration = 0.0f;
    std::string name;
    // Track sets by sub-object id.
    std::map<int, std::unique_ptr<SAnimFunctionObject>> objects;
};

// A property that a free particle system takes over from its sub-object.
struct bV_ComplexAnimRes::SDependendParam
{
    int kind = kAnimParamCustom;
    // Stored with the file; no behaviour depends on it.
    int flag = 0;
};

// A sub-object: a textured quad or mesh with an optional text, an optional embedded
// particle system and children, and a place where a bound scene object is drawn.
// The resource holds templates; players evaluate, draw and pick copies of them.
struct bV_ComplexAnimRes::SAnimObject
{
    SAnimObject();
    virtual ~SAnimObject();
    SAnimObject(const SAnimObject&) = delete;
    SAnimObject& operator=(const SAnimObject&) = delete;

    // Sets bScaleX when a depend param names scale_x, bScaleY when one names scale_y;
    // never clears either.
    void HasScaleDependency(bool& bScaleX, bool& bScaleY) const;
    // New mesh triangles from a grid track. A triangle naming a vertex that some key of
    // the track lacks is skipped (and logged).
    void BuildMesh(const SAnimLine& track);

    // Run-time behaviour of a player's copy.
    // Animated values back to neutral, not updated, not started; the base state is
    // rebuilt first when dirty. Recursive.
    void ResetState();
    // Matrix, colour, blur and grayscale from the parent's state; moves and steps a
    // started particle system. Nothing (not even the children) unless updated.
    void UpdateTransform(const bV_RenderState& parentState, bool bCalcType, const bV_FrameInfo& frameInfo);
    // ownerState is the animation object's world state.
    void Draw(bV_Render* pRender, const bV_RenderState& ownerState);
    void DrawParticles(bV_Render* pRender, const bV_RenderState& drawState, const bV_RenderState& ownerState);
    // The children's bound objects, front to back; pPicked when none is hit.
    bV_Object* Pick(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& ownerState);
    // A copy for one player: stored fields, text, particle system and mesh copied,
    // evaluation state neutral, children copied with the copy as their parent.
    std::unique_ptr<SAnimObject> Clone() const;
    // The first descendant (depth first, children in order) with the anim tag; not itself.
    SAnimObject* FindByTag(const std::string& sTag) const;

    // Graphics: the texture (res, relative to sFolder unless it begins with "assets"),
    // the text's font, the particle system's textures, then the children's.
    void LoadGraphic(const std::string& sFolder);
    void LoadTexture(const std::string& sFolder);
    void UnloadGraphic();

    // Stored with the file.
    std::string name;  // XML only: the stream addresses sub-objects by id
    int id = 0xFFFF;
    std::string res;
    // An animation property whose value replaces texture and frame.
    std::string resTag;
    int resIndex = 0;
    int frame = 0;
    float drawOffX = 0.0f;
    float drawOffY = 0.0f;
    float posX = 0.0f;
    float posY = 0.0f;
    // Drawing order among siblings.
    float posZ = 0.0f;
    int blendMode = 0;
    bool subFunc = false;
    bool sbfLoop = false;
    bool particleFree = false;
    bool psProcessLoop = false;
    // The key index at which the particle system starts.
    int psStartKey = 0;
    float blur = 0.0f;
    bool grayscale = false;
    std::string blurTag;
    std::string grayscaleTag;
    bool cropInit = false;
    SCropRect crop;
    std::vector<std::unique_ptr<SAnimObject>> children;
    std::vector<SDependendParam> dependParams;
    bool hasParticleSystem = false;
    std::unique_ptr<bV_PartSysImpl_Rnd> particleSystem;
    // Null for a top-level sub-object.
    SAnimObject* parent = nullptr;
    // Set when a grid track drives the sub-object; only triangles whose indices every
    // grid key has.
    std::unique_ptr<bV_IndexList> meshIndices;
    std::unique_ptr<bV_Text> text;
    float textOffsetX = 0.0f;
    float textOffsetY = 0.0f;
    // The player whose copy this is; null in the resource's templates.
    bV_AnimImpl_Complex* ownerAnim = nullptr;
    bV_ComplexAnimRes* resource = nullptr;
    // Binds the animation object's child of the same anim tag to this sub-object.
    std::string animTag;

    // Evaluation state.
    std::shared_ptr<bV_Texture> texture;
    bV_RenderState baseState;
    bV_RenderState curState;
    // The base state must be rebuilt from the stored fields.
    bool dirty = true;
    float animX = 0.0f;
    float animY = 0.0f;
    float animScaleX = 1.0f;
    float animScaleY = 1.0f;
    float animAngle = 0.0f;
    // A track wrote into the sub-object in this evaluation: it is transformed and drawn.
    bool updated = false;
    bool particleStarted = false;
    std::optional<SCropRect> animCrop;
    std::vector<SVertex> meshVertices;
    bV_Object* boundObject = nullptr;
};
