#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/particles/bV_PartSysImpl.h"
#include "platform/render/bV_VertexList.h"

struct lua_State;
class bV_ScriptTurn;
class bV_Texture;

// Ids of the particle properties that scripts set, get and animate; the scripts see
// them as the globals "bv_pos_x" ... "bv_color_b".
enum bV_ComplexProperty
{
    bV_ComplexProperty_PosX = 0,
    bV_ComplexProperty_PosY = 1,
    bV_ComplexProperty_PosZ = 2,
    bV_ComplexProperty_ScaleX = 3,
    bV_ComplexProperty_ScaleY = 4,
    bV_ComplexProperty_Angle = 5,
    bV_ComplexProperty_Alpha = 6,
    bV_ComplexProperty_ColorR = 7,
    bV_ComplexProperty_ColorG = 8,
    bV_ComplexProperty_ColorB = 9,
    bV_ComplexProperty_Count = 10,
};

// One child of "emit": a kind of emitter and the Lua code of its emitters and particles.
struct SComplexEmitterTemplate
{
    // The code strings, in the order of their slots in the compiled-chunk cache.
    enum Code
    {
        BornPart = 0,
        DiePart = 1,
        Process = 2,
        ProcessPart = 3,
        CodeCount = 4,
    };

    std::string name;
    std::string res;
    std::shared_ptr<bV_Texture> texture;
    std::string code[CodeCount];
};

struct SComplexEmitter
{
    int templateIndex = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Particles owed: CreateParticles adds to it and makes one per whole unit.
    float accumulator = 0.0f;
    bool dead = false;
};

// Keys are (percent of the particle's life, value) pairs.
struct SComplexAnimTrack
{
    int property = 0;
    std::size_t key = 0;
    std::vector<float> keys;
};

struct SComplexParticle
{
    int templateIndex = 0;
    float birthX = 0.0f;
    float birthY = 0.0f;
    float birthZ = 0.0f;
    // Seconds; set by the script's DieAfter. A particle without one dies at its first update.
    float lifetime = 0.0f;
    float age = 0.0f;
    bool independent = false;
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float angle = 0.0f;
    float alpha = 1.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    std::vector<SComplexAnimTrack> tracks;
    std::map<std::string, float> userValues;
};

// The Lua-scripted particle system ("ps" without "type" or with "type" = "complex").
// Each system has a Lua state of its own: the system script (the root's "process")
// creates emitters from the templates, every emitter's process code emits particles,
// and every particle runs its template's code at birth, every frame and at death.
// Script errors are dropped silently. A system holds at most 65536 live particles and
// 1024 emitters; what scripts ask beyond is not made (logged once a run). The script
// functions the code calls are the "Script" operations below, registered in the state
// by bV_PartSysComplexScript.
class bV_PartSysImpl_Complex : public bV_PartSysImpl
{
public:
    // Playing, with a fresh Lua state, before any file is read.
    bV_PartSysImpl_Complex();
    ~bV_PartSysImpl_Complex() override;

    bool LoadBinary(bV_ByteReader& reader) override;
    bool LoadXml(const tinyxml2::XMLElement* pRoot) override;
    void LoadGraphic() override;
    void UnloadGraphic() override;
    void Update(const bV_FrameInfo& frameInfo) override;
    void Draw(bV_Render& render, const bV_RenderState& state) override;
    // A fresh Lua state with no emitters or particles; nothing while playing.
    void Start() override;
    // With bClear the Lua state closes and every emitter and particle goes, playing or not.
    void Stop(bool bClear) override;
    int GetParticleCount() const override;

    lua_State* GetLuaState() const { return m_pLua; }
    int GetPsState() const { return m_iPsState; }
    const std::deque<SComplexEmitterTemplate>& GetTemplates() const { return m_dTemplates; }
    const std::vector<SComplexEmitter>& GetEmitters() const { return m_vEmitters; }
    const std::vector<std::unique_ptr<SComplexParticle>>& GetParticles() const { return m_vParticles; }

    // What the script functions do. The current emitter is the one whose process code
    // runs (none elsewhere); the current particle is the one whose bornpart or
    // processpart runs. Calls that need one do nothing without it.
    void ScriptCreateEmitter(const std::string& sName, float fX, float fY);
    void ScriptCreateParticles(float fCount);
    void ScriptDieAfter(float fSeconds);
    void ScriptAnimate(int iProperty, std::vector<float> vKeys);
    void ScriptDeleteMe();
    void ScriptSetIndependent();
    void ScriptSetProperty(int iProperty, float fValue);
    void ScriptSetUserValue(const std::string& sName, float fValue);
    float ScriptGetProperty(int iProperty) const;
    float ScriptGetUserValue(const std::string& sName) const;

private:
    void OpenState();
    void CloseState();
    // Runs a code string of the state, protected, dropping errors and whatever it
    // leaves on the stack. iSlot caches its compiled chunk.
    void RunCode(const std::string& sCode, int& iSlot);
    void Collect();
    void RunTemplateCode(int iTemplate, SComplexEmitterTemplate::Code eCode);
    void RunSystemScript();
    void RunEmitters();
    void UpdateParticles(float fDt);
    // False when the particle died (its diepart has run).
    bool UpdateParticle(SComplexParticle& particle, float fDt);
    void ReadBlendMode(const tinyxml2::XMLElement* pRoot);
    void LogBoundReached(bool& bLogged, const char* sWhat, std::size_t uBound) const;

    std::deque<SComplexEmitterTemplate> m_dTemplates;
    std::string m_sSystemScript;
    lua_State* m_pLua = nullptr;
    // Keeps Lua's collector to the state's script code (see bV_ScriptTurn).
    std::unique_ptr<bV_ScriptTurn> m_pTurn;
    int m_iPsState = 0;
    bool m_bParticleBoundLogged = false;
    bool m_bEmitterBoundLogged = false;
    std::vector<SComplexEmitter> m_vEmitters;
    std::vector<std::unique_ptr<SComplexParticle>> m_vParticles;
    int m_iCurrentEmitter = -1;
    SComplexParticle* m_pCurrentParticle = nullptr;
    // Registry references of the compiled code strings of the open state: the system
    // script, then four per template (kNotCompiled until first run).
    int m_iSystemChunk = 0;
    std::vector<int> m_vTemplateChunks;
    bV_VertexList m_vertices;
};

// Applies a value to a particle property as the script's SetProperty does: ids 6 to 9
// are held to 0..1; id 2 and ids outside 0..9 change nothing.
void SetComplexProperty(SComplexParticle& particle, int iProperty, float fValue);
// The property's value; 0 for id 2 and ids outside 0..9.
float GetComplexProperty(const SComplexParticle& particle, int iProperty);
// The track's value at the percent of the particle's life, moving its current key on;
// false when the track has no key.
bool EvaluateComplexTrack(SComplexAnimTrack& track, float fPercent, float& fValue);

// Registers the script functions, the property globals and "pointer" in the system's state.
void RegisterComplexScriptFunctions(lua_State* pLua, bV_PartSysImpl_Complex* pSystem, bV_ScriptTurn* pTurn);
