#include "effects/particles/bV_PartSysImpl_Complex.h"

#include <cmath>
#include <cstdio>
#include <tinyxml2.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptErrorReport.h"
#include "core/script/bV_ScriptTurn.h"
#include "platform/render/bV_Render.h"
#include "platform/texture/bV_Texture.h"
#include "effects/particles/bV_ParticleSystem.h"
#include "effects/particles/bV_PartSysTextures.h"

namespace
{
// The system's globals are written and read raw, outside the protected calls of its
// code: a metatable that the code sets on its globals table is not run (and cannot
// raise) there.
void SetNumberGlobal(lua_State* L, const char* sName, lua_Number dValue)
{
    lua_pushstring(L, sName);
    lua_pushnumber(L, dValue);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// Chunk-cache slot values besides registry references: LUA_REFNIL marks code that
// does not compile, so it is not compiled again every frame.
constexpr int kNotCompiled = LUA_NOREF;
// More particles than any effect makes in one call: a script that asks for more (or
// for so many that taking one off no longer changes the count) gets this many, and
// what it was owed beyond them is forgotten.
constexpr int kMaxParticlesPerCall = 65536;
// A system never holds more live particles or emitters than this, as the other kinds
// do not: scripts that make an emitter from every particle (or from every one that
// dies, where a misspelt name means the first template) would otherwise double them
// with every frame until a frame takes minutes.
constexpr std::size_t kMaxLiveParticles = 65536;
constexpr std::size_t kMaxEmitters = 1024;

const char* const kCodeElements[SComplexEmitterTemplate::CodeCount] = {"bornpart", "diepart", "process",
                                                                       "processpart"};

std::string ChildText(const tinyxml2::XMLElement* pParent, const char* sName)
{
    const tinyxml2::XMLElement* pChild = pParent->FirstChildElement(sName);
    const char* sText = pChild ? pChild->GetText() : nullptr;
    return sText ? sText : "";
}

float Unit(float fValue)
{
    return fValue > 0.0f ? (fValue < 1.0f ? fValue : 1.0f) : 0.0f;
}
} // namespace

void SetComplexProperty(SComplexParticle& p, int iProperty, float fValue)
{
    switch (iProperty)
    {
    case bV_ComplexProperty_PosX: p.x = fValue; break;
    case bV_ComplexProperty_PosY: p.y = fValue; break;
    case bV_ComplexProperty_ScaleX: p.scaleX = fValue; break;
    case bV_ComplexProperty_ScaleY: p.scaleY = fValue; break;
    case bV_ComplexProperty_Angle: p.angle = fValue; break;
    case bV_ComplexProperty_Alpha: p.alpha = Unit(fValue); break;
    case bV_ComplexProperty_ColorR: p.red = Unit(fValue); break;
    case bV_ComplexProperty_ColorG: p.green = Unit(fValue); break;
    case bV_ComplexProperty_ColorB: p.blue = Unit(fValue); break;
    default: break;
    }
}

float GetComplexProperty(const SComplexParticle& p, int iProperty)
{
    switch (iProperty)
    {
    case bV_ComplexProperty_PosX: return p.x;
    case bV_ComplexProperty_PosY: return p.y;
    case bV_ComplexProperty_ScaleX: return p.scaleX;
    case bV_ComplexProperty_ScaleY: return p.scaleY;
    case bV_ComplexProperty_Angle: return p.angle;
    case bV_ComplexProperty_Alpha: return p.alpha;
    case bV_ComplexProperty_ColorR: return p.red;
    case bV_ComplexProperty_ColorG: return p.green;
    case bV_ComplexProperty_ColorB: return p.blue;
    default: return 0.0f;
    }
}

// The current key moves past every key the percent has reached, so a frame that
// skips over keys still lands in the right segment, and of two keys at one percent
// the later holds. After the last key its value holds.
bool EvaluateComplexTrack(SComplexAnimTrack& track, float fPercent, float& fValue)
{
    const std::size_t uKeys = track.keys.size() / 2;
    if (uKeys == 0)
        return false;
    const auto percentOf = [&track](std::size_t uKey) { return track.keys[uKey * 2]; };
    const auto valueOf = [&track](std::size_t uKey) { return track.keys[uKey * 2 + 1]; };
    while (track.key + 1 < uKeys && fPercent >= percentOf(track.key + 1))
        ++track.key;
    if (track.key + 1 >= uKeys)
    {
        fValue = valueOf(track.key);
        return true;
    }
    const float fPa = percentOf(track.key), fVa = valueOf(track.key);
    const float fPb = percentOf(track.key + 1), fVb = valueOf(track.key + 1);
    fValue = fPb == fPa ? fVb : fVa + (fVb - fVa) * (fPercent - fPa) / std::fabs(fPb - fPa);
    return true;
}

bV_PartSysImpl_Complex::bV_PartSysImpl_Complex()
{
    Start();
}

bV_PartSysImpl_Complex::~bV_PartSysImpl_Complex()
{
    Stop(true);
    UnloadGraphic();
    m_dTemplates.clear();
}

bool bV_PartSysImpl_Complex::LoadBinary(bV_ByteReader&)
{
    return false;
}

// The blend mode sits in a comment before everything else, the declaration included.
void bV_PartSysImpl_Complex::ReadBlendMode(const tinyxml2::XMLElement* pRoot)
{
    const tinyxml2::XMLNode* pFirst = pRoot->GetDocument()->FirstChild();
    const char* sText = pFirst ? pFirst->Value() : nullptr;
    int iBlend = 0;
    if (!sText || std::sscanf(sText, " Blend: %d", &iBlend) != 1)
        iBlend = 0;
    if (m_pOwner)
        m_pOwner->RenderStateRef().blendmode = iBlend;
}

bool bV_PartSysImpl_Complex::LoadXml(const tinyxml2::XMLElement* pRoot)
{
    ReadBlendMode(pRoot);
    if (const tinyxml2::XMLElement* pEmit = pRoot->FirstChildElement("emit"))
    {
        for (const auto* pChild = pEmit->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement())
        {
            SComplexEmitterTemplate& t = m_dTemplates.emplace_back();
            t.name = pChild->Name();
            if (const char* sRes = pChild->Attribute("res"))
                t.res = sRes;
            for (int i = 0; i < SComplexEmitterTemplate::CodeCount; ++i)
                t.code[i] = ChildText(pChild, kCodeElements[i]);
        }
    }
    m_sSystemScript = ChildText(pRoot, "process");
    m_iSystemChunk = kNotCompiled;
    m_vTemplateChunks.assign(m_dTemplates.size() * SComplexEmitterTemplate::CodeCount, kNotCompiled);
    return true;
}

void bV_PartSysImpl_Complex::LoadGraphic()
{
    LoadFileTextures(m_dTemplates);
}

void bV_PartSysImpl_Complex::UnloadGraphic()
{
    ReleaseTextures(m_dTemplates);
}

void bV_PartSysImpl_Complex::OpenState()
{
    m_pLua = luaL_newstate();
    m_pTurn = std::make_unique<bV_ScriptTurn>(m_pLua);
    LogUnprotectedScriptErrors(m_pLua);
    luaL_openlibs(m_pLua);
    RegisterComplexScriptFunctions(m_pLua, this, m_pTurn.get());
    m_iSystemChunk = kNotCompiled;
    m_vTemplateChunks.assign(m_dTemplates.size() * SComplexEmitterTemplate::CodeCount, kNotCompiled);
}

void bV_PartSysImpl_Complex::CloseState()
{
    if (!m_pLua)
        return;
    // The finalizers that closing runs find the turn still there.
    lua_close(m_pLua);
    m_pLua = nullptr;
    m_pTurn.reset();
}

void bV_PartSysImpl_Complex::Start()
{
    if (m_bPlaying)
        return;
    Stop(true);
    m_iPsState = 0;
    m_bParticleBoundLogged = false;
    m_bEmitterBoundLogged = false;
    m_pCurrentParticle = nullptr;
    m_iCurrentEmitter = -1;
    OpenState();
    m_bPlaying = true;
}

void bV_PartSysImpl_Complex::Stop(bool bClear)
{
    m_bPlaying = false;
    if (!bClear)
        return;
    CloseState();
    m_vEmitters.clear();
    m_vParticles.clear();
}

int bV_PartSysImpl_Complex::GetParticleCount() const
{
    return static_cast<int>(m_vParticles.size());
}

void bV_PartSysImpl_Complex::RunCode(const std::string& sCode, int& iSlot)
{
    if (sCode.empty() || !m_pLua)
        return;
    lua_State* L = m_pLua;
    const int iTop = lua_gettop(L);
    if (iSlot == kNotCompiled)
    {
        // The text is its own chunk name, as in the error messages nobody sees.
        if (luaL_loadbuffer(L, sCode.data(), sCode.size(), sCode.c_str()) == 0)
            iSlot = luaL_ref(L, LUA_REGISTRYINDEX);
        else
            iSlot = LUA_REFNIL;
        lua_settop(L, iTop);
    }
    if (iSlot == LUA_REFNIL)
        return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, iSlot);
    m_pTurn->ProtectedCall(0, LUA_MULTRET, 0);
    lua_settop(L, iTop);
}

// Before the frame's code runs, Lua makes the checks of its collector that it would have
// made at what the engine allocated in the state since the last frame, stepping while a
// step is due (see bV_ScriptTurn::StepIfDue), unseen by the state's hooks; a
// finalizer's error is dropped as every error of this state is.
void bV_PartSysImpl_Complex::Collect()
{
    lua_State* L = m_pLua;
    const int iTop = lua_gettop(L);
    if (m_pTurn->PushCollect())
    {
        const bV_ScriptHooks::Aside aside(m_pTurn->Hooks());
        m_pTurn->ProtectedCall(0, 0, 0);
    }
    lua_settop(L, iTop);
}

void bV_PartSysImpl_Complex::RunTemplateCode(int iTemplate, SComplexEmitterTemplate::Code eCode)
{
    if (iTemplate < 0 || static_cast<std::size_t>(iTemplate) >= m_dTemplates.size())
        return;
    const std::size_t uSlot = static_cast<std::size_t>(iTemplate) * SComplexEmitterTemplate::CodeCount + eCode;
    RunCode(m_dTemplates[iTemplate].code[eCode], m_vTemplateChunks[uSlot]);
}

void bV_PartSysImpl_Complex::Update(const bV_FrameInfo& frameInfo)
{
    if (m_bPaused || !m_pLua)
        return;
    Collect();
    SetNumberGlobal(m_pLua, "ps_state", m_iPsState);
    SetNumberGlobal(m_pLua, "ps_dt", frameInfo.dt);
    if (m_bPlaying)
    {
        RunSystemScript();
        RunEmitters();
    }
    UpdateParticles(frameInfo.dt);
}

void bV_PartSysImpl_Complex::RunSystemScript()
{
    RunCode(m_sSystemScript, m_iSystemChunk);
    lua_pushstring(m_pLua, "ps_state");
    lua_rawget(m_pLua, LUA_GLOBALSINDEX);
    m_iPsState = lua_isnumber(m_pLua, -1) ? static_cast<int>(std::lround(lua_tonumber(m_pLua, -1))) : 0;
    lua_pop(m_pLua, 1);
}

// Emitters that the code creates run in the same pass; a dead one leaves its place
// to the next.
void bV_PartSysImpl_Complex::RunEmitters()
{
    for (std::size_t i = 0; i < m_vEmitters.size();)
    {
        m_iCurrentEmitter = static_cast<int>(i);
        RunTemplateCode(m_vEmitters[i].templateIndex, SComplexEmitterTemplate::Process);
        if (m_vEmitters[i].dead)
            m_vEmitters.erase(m_vEmitters.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    m_iCurrentEmitter = -1;
}

// Nothing adds particles while they age (the script's CreateParticles works only in
// emitter code), so the dead are compacted out in one pass.
void bV_PartSysImpl_Complex::UpdateParticles(float fDt)
{
    std::size_t uKept = 0;
    for (std::size_t i = 0; i < m_vParticles.size(); ++i)
    {
        if (UpdateParticle(*m_vParticles[i], fDt))
        {
            if (uKept != i)
                m_vParticles[uKept] = std::move(m_vParticles[i]);
            ++uKept;
        }
        else
        {
            m_vParticles[i].reset();
        }
    }
    m_vParticles.resize(uKept);
}

bool bV_PartSysImpl_Complex::UpdateParticle(SComplexParticle& p, float fDt)
{
    p.age += fDt;
    const float fPercent = p.lifetime > 0.0f ? p.age * 100.0f / p.lifetime : 100.0f;
    if (fPercent >= 100.0f)
    {
        RunTemplateCode(p.templateIndex, SComplexEmitterTemplate::DiePart);
        return false;
    }
    for (SComplexAnimTrack& track : p.tracks)
    {
        float fValue = 0.0f;
        if (EvaluateComplexTrack(track, fPercent, fValue))
            SetComplexProperty(p, track.property, fValue);
    }
    m_pCurrentParticle = &p;
    RunTemplateCode(p.templateIndex, SComplexEmitterTemplate::ProcessPart);
    m_pCurrentParticle = nullptr;
    return true;
}

void bV_PartSysImpl_Complex::Draw(bV_Render& render, const bV_RenderState& state)
{
    if (m_dTemplates.empty() || !m_dTemplates.front().texture || m_vParticles.empty())
        return;
    const std::shared_ptr<bV_Texture>& pTexture = m_dTemplates.front().texture;
    const bV_Rect rect = pTexture->GetFrameRect(state.frame);
    const bV_Rect uv = pTexture->GetFrameUV(state.frame);
    const float x0 = rect.x, x1 = rect.x + rect.w, y0 = rect.y, y1 = rect.y + rect.h;
    const float u0 = uv.x, u1 = uv.x + uv.w, v0 = uv.y, v1 = uv.y + uv.h;
    const float* w = state.worldMatrix.m;
    m_vertices.Clear();
    for (const auto& pParticle : m_vParticles)
    {
        const SComplexParticle& p = *pParticle;
        bV_Mat4 mParticle;
        mParticle.Compose(p.x, p.y, p.angle, p.scaleX, p.scaleY);
        const float* m = mParticle.m;
        float fTx = p.birthX + m[12];
        float fTy = p.birthY + m[13];
        if (p.independent)
        {
            fTx *= w[0];
            fTy *= w[5];
        }
        const float r = p.red * state.colorR, g = p.green * state.colorG, b = p.blue * state.colorB;
        const float a = p.alpha * state.alpha;
        auto corner = [&](float cx, float cy, float u, float v) {
            const float px = m[0] * cx + m[4] * cy + fTx;
            const float py = m[1] * cx + m[5] * cy + fTy;
            m_vertices.AddVertex(w[0] * px + w[4] * py + w[12], w[1] * px + w[5] * py + w[13], u, v, r, g, b, a);
        };
        corner(x0, y0, u0, v0);
        corner(x1, y0, u1, v0);
        corner(x0, y1, u0, v1);
        corner(x1, y0, u1, v0);
        corner(x0, y1, u0, v1);
        corner(x1, y1, u1, v1);
    }
    render.DrawVertexList(pTexture, m_vertices, state);
}

// A bound reached is logged once a run of the system, not once a frame.
void bV_PartSysImpl_Complex::LogBoundReached(bool& bLogged, const char* sWhat, std::size_t uBound) const
{
    if (bLogged)
        return;
    bLogged = true;
    Log("Error: particle system %s: its scripts keep more than %zu %s", m_pOwner ? m_pOwner->GetName().c_str() : "",
        uBound, sWhat);
}

void bV_PartSysImpl_Complex::ScriptCreateEmitter(const std::string& sName, float fX, float fY)
{
    if (m_dTemplates.empty())
        return;
    if (m_vEmitters.size() >= kMaxEmitters)
    {
        LogBoundReached(m_bEmitterBoundLogged, "emitters; no more are made", kMaxEmitters);
        return;
    }
    SComplexEmitter emitter;
    for (std::size_t i = 0; i < m_dTemplates.size(); ++i)
        if (m_dTemplates[i].name == sName)
        {
            emitter.templateIndex = static_cast<int>(i);
            break;
        }
    emitter.x = fX;
    emitter.y = fY;
    if (m_pCurrentParticle)
    {
        emitter.x += m_pCurrentParticle->x;
        emitter.y += m_pCurrentParticle->y;
    }
    m_vEmitters.push_back(emitter);
}

// The emitter is found by index each time: the particles' bornpart may create
// emitters, which moves the list.
void bV_PartSysImpl_Complex::ScriptCreateParticles(float fCount)
{
    const int iEmitter = m_iCurrentEmitter;
    if (iEmitter < 0 || static_cast<std::size_t>(iEmitter) >= m_vEmitters.size() || !std::isfinite(fCount))
        return;
    m_vEmitters[iEmitter].accumulator += fCount;
    SComplexParticle* pOuter = m_pCurrentParticle;
    int iMade = 0;
    for (; m_vEmitters[iEmitter].accumulator >= 1.0f; ++iMade)
    {
        if (iMade == kMaxParticlesPerCall || m_vParticles.size() >= kMaxLiveParticles)
        {
            if (m_vParticles.size() >= kMaxLiveParticles)
                LogBoundReached(m_bParticleBoundLogged, "particles alive; no more are made while they live",
                                kMaxLiveParticles);
            m_vEmitters[iEmitter].accumulator = 0.0f;
            break;
        }
        auto pParticle = std::make_unique<SComplexParticle>();
        m_pCurrentParticle = pParticle.get();
        RunTemplateCode(m_vEmitters[iEmitter].templateIndex, SComplexEmitterTemplate::BornPart);
        const SComplexEmitter& emitter = m_vEmitters[iEmitter];
        pParticle->templateIndex = emitter.templateIndex;
        pParticle->birthX = emitter.x;
        pParticle->birthY = emitter.y;
        pParticle->birthZ = emitter.z;
        if (pParticle->independent && m_pOwner)
        {
            pParticle->birthX += m_pOwner->GetPosX();
            pParticle->birthY += m_pOwner->GetPosY();
        }
        m_vParticles.push_back(std::move(pParticle));
        m_vEmitters[iEmitter].accumulator -= 1.0f;
    }
    // A bornpart that emits from inside itself leaves its own particle current.
    m_pCurrentParticle = pOuter;
}

void bV_PartSysImpl_Complex::ScriptDieAfter(float fSeconds)
{
    if (m_pCurrentParticle)
        m_pCurrentParticle->lifetime = fSeconds;
}

void bV_PartSysImpl_Complex::ScriptAnimate(int iProperty, std::vector<float> vKeys)
{
    if (!m_pCurrentParticle)
        return;
    SComplexAnimTrack& track = m_pCurrentParticle->tracks.emplace_back();
    track.property = iProperty;
    // A percent without its value is dropped.
    vKeys.resize(vKeys.size() / 2 * 2);
    track.keys = std::move(vKeys);
}

void bV_PartSysImpl_Complex::ScriptDeleteMe()
{
    if (m_iCurrentEmitter >= 0 && static_cast<std::size_t>(m_iCurrentEmitter) < m_vEmitters.size())
        m_vEmitters[m_iCurrentEmitter].dead = true;
}

void bV_PartSysImpl_Complex::ScriptSetIndependent()
{
    if (m_pCurrentParticle)
        m_pCurrentParticle->independent = true;
}

void bV_PartSysImpl_Complex::ScriptSetProperty(int iProperty, float fValue)
{
    if (m_pCurrentParticle)
        SetComplexProperty(*m_pCurrentParticle, iProperty, fValue);
}

void bV_PartSysImpl_Complex::ScriptSetUserValue(const std::string& sName, float fValue)
{
    if (m_pCurrentParticle)
        m_pCurrentParticle->userValues[sName] = fValue;
}

float bV_PartSysImpl_Complex::ScriptGetProperty(int iProperty) const
{
    return m_pCurrentParticle ? GetComplexProperty(*m_pCurrentParticle, iProperty) : 0.0f;
}

float bV_PartSysImpl_Complex::ScriptGetUserValue(const std::string& sName) const
{
    if (!m_pCurrentParticle)
        return 0.0f;
    const auto it = m_pCurrentParticle->userValues.find(sName);
    return it == m_pCurrentParticle->userValues.end() ? 0.0f : it->second;
}
