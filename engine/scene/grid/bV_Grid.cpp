/*
 * Animates a textured mesh from a grid resource. LoadRes takes the resource from the hub, or loads
 * and caches it, and copies its keyframes, triangle indices, rate and loop flag; while playing,
 * Process advances the keyframe through Step. BlendFrames interpolates each vertex toward the next
 * keyframe by how far the countdown has run, and DrawSelf transforms the result and expands the
 * indices into triangles. Any change to frame or vertices sets m_bDirty, and the next Process or
 * DrawSelf re-blends.
 */
#include "scene/grid/bV_Grid.h"

#include <algorithm>

#include "core/script/bV_ScriptHub.h"
#include "platform/render/bV_Render.h"
#include "platform/render/bV_VertexList.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_Texture.h"
#include "scene/grid/bV_GridRes.h"
#include "scene/tween/bV_Interpolate.h"

namespace
{
// Room for a few triangles before the first draw grows the list.
constexpr size_t kReservedCornerFloats = 160;

float Blend(int iKind, float fFrom, float fTo, float fT)
{
    // Equal ends skip the interpolation, so a still coordinate stays exact whatever the curve
    // kind.
    return fFrom == fTo ? fFrom : Interpolate(iKind, fFrom, fTo, fT);
}

std::string FolderOf(std::string sPath)
{
    std::replace(sPath.begin(), sPath.end(), '\\', '/');
    const size_t uSlash = sPath.rfind('/');
    // The folder keeps its trailing '/', so the texture name appends directly: "grids\hero.grd"
    // gives "grids/", and a bare file name gives "".
    return uSlash == std::string::npos ? std::string() : sPath.substr(0, uSlash + 1);
}
} // namespace

bV_Grid::bV_Grid()
{
    // Qualified, so this class's Reset runs, which resets the base part first.
    bV_Grid::Reset();
}

bV_Grid::~bV_Grid() = default;

std::shared_ptr<bV_Texture> bV_Grid::GetTexture()
{
    return m_pTexture;
}

void bV_Grid::SetProperties(const bV_DataTable& table)
{
    bV_Object::SetProperties(table);
    int32_t iFrame = 0;
    // The frame is clamped to the keyframes present now; with none it becomes 0.
    if (table.GetInt("frame", iFrame))
        m_iFrame = ClampFrame(iFrame);
    bool bPlaying = false;
    const bool bPlayingGiven = table.GetBool("playing", bPlaying);
    if (bPlayingGiven)
        m_bPlaying = bPlaying;
    table.GetFunction("endtrig", m_endTrig);
    // The end trigger is read first, so the restart through Play carries the new one; Play also
    // rewinds to frame 0.
    if (bPlayingGiven && bPlaying)
        Play(m_endTrig);
    BlendFrames();
}

void bV_Grid::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Object::GetProperties(table, bFull);
    table.SetInt("frame", m_iFrame);
    table.SetBool("playing", m_bPlaying);
    table.SetClone("endtrig", &m_endTrig);
}

void bV_Grid::RefreshGraphics(bool bRecursive)
{
    bV_Object::RefreshGraphics(bRecursive);
    m_bDirty = true;
}

void bV_Grid::Reset()
{
    bV_Object::Reset();
    m_bPlaying = false;
    m_bLoop = false;
    m_iFrame = 0;
    m_fCountdown = 0.0f;
    m_fFrameTime = 0.0f;
    m_vIndices.clear();
    m_bDirty = false;
    m_iAtlasFrame = 0;
    m_pVertexList.reset(CreateVertexList());
    m_pCorners = std::make_unique<bV_VertexList>();
    m_pCorners->m_vVertices.reserve(kReservedCornerFloats);
}

void bV_Grid::LoadRes()
{
    if (m_bResLoaded)
        return;
    bV_Object::LoadRes();
    bV_ResHub* pHub = GetResHub();
    if (!pHub || m_sRes.empty())
        return;
    const std::string sKey = m_sRes + "_grd";
    m_pRes = std::static_pointer_cast<bV_GridRes>(pHub->Find(sKey, bV_ResourceKind::Grid));
    if (!m_pRes)
    {
        // A file that failed to load stays cached empty, so it is not read again
        // for every object that names it.
        auto* pRes = new bV_GridRes();
        pRes->Load(m_sRes);
        m_pRes = std::static_pointer_cast<bV_GridRes>(pHub->Add(sKey, pRes));
    }
    // The texture name is taken relative to the grid file's own folder.
    m_sTexturePath = FolderOf(m_sRes) + m_pRes->GetTexture();
    m_iAtlasFrame = m_pRes->GetFrame();
    m_bLoop = m_pRes->IsLooped();
    // A rate of 0 or less leaves m_fFrameTime unchanged (0 after Reset), which BlendFrames treats
    // as nothing to blend across.
    if (m_pRes->GetFPS() > 0.0f)
        m_fFrameTime = 1.0f / m_pRes->GetFPS();
    m_state.frame = m_iAtlasFrame;
    m_vIndices = m_pRes->GetTriangles();
    m_vFrames = m_pRes->GetFrames();
    m_iFrame = ClampFrame(m_iFrame);
    m_bDirty = true;
}

void bV_Grid::UnloadRes()
{
    if (!m_bResLoaded)
        return;
    // The texture path, atlas frame, rate and loop flag stay; only the per-resource data goes.
    m_vFrames.clear();
    m_vBlended.clear();
    m_vIndices.clear();
    m_pRes.reset();
    bV_Object::UnloadRes();
}

void bV_Grid::LoadGraphic()
{
    if (m_bGraphicsLoaded)
        return;
    bV_Object::LoadGraphic();
    if (bV_ResHub* pHub = GetResHub())
        m_pTexture = pHub->GetTexture(m_sTexturePath);
}

void bV_Grid::UnloadGraphic()
{
    m_pTexture.reset();
    bV_Object::UnloadGraphic();
}

void bV_Grid::Process(const bV_FrameInfo& frameInfo)
{
    bV_Object::Process(frameInfo);
    if (m_bPlaying)
    {
        // The blend factor follows the countdown, so a playing grid re-blends on every update.
        Step(frameInfo.dt);
        m_bDirty = true;
    }
    if (m_bDirty)
    {
        BlendFrames();
        m_bDirty = false;
    }
}

// One keyframe at most per update: a long frame leaves the countdown below zero,
// and the next update steps again.
void bV_Grid::Step(float fDt)
{
    // Example: frame time 0.1, countdown 0.02 and dt 0.05 leave -0.03; the frame advances and the
    // countdown becomes 0.07, so the overshoot carries into the next frame.
    m_fCountdown -= fDt;
    if (m_fCountdown > 0.0f)
        return;
    if (m_iFrame + 1 < static_cast<int>(m_vFrames.size()))
    {
        ++m_iFrame;
        m_fCountdown += m_fFrameTime;
    }
    else if (m_bLoop)
    {
        m_iFrame = 0;
        m_fCountdown += m_fFrameTime;
    }
    else
    {
        // At the last keyframe without looping, playback stops and the end trigger is called with
        // the grid's name.
        m_bPlaying = false;
        if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
            pHub->CallFunction(m_endTrig, m_sName, true);
    }
}

float bV_Grid::BlendFactor() const
{
    // Example: frame time 0.1 and countdown 0.025 give 0.75 of the way to the next keyframe; a
    // negative countdown counts as 0 and gives 1.
    return 1.0f - std::max(m_fCountdown, 0.0f) / m_fFrameTime;
}

void bV_Grid::BlendFrames()
{
    m_vBlended.clear();
    if (m_vFrames.empty())
        return;
    const int iCount = static_cast<int>(m_vFrames.size());
    const int iFrame = ClampFrame(m_iFrame);
    int iNext = iFrame + 1;
    // Past the last keyframe, the next one is frame 0 when looping, else the frame itself, which
    // means no blending.
    if (iNext >= iCount)
        iNext = m_bLoop ? 0 : iFrame;
    const SGridFrame& current = m_vFrames[static_cast<size_t>(iFrame)];
    // Without a rate there is no time between keyframes to blend across.
    if (!m_bPlaying || iNext == iFrame || m_fFrameTime <= 0.0f)
    {
        m_vBlended = current.vertices;
        return;
    }
    const SGridFrame& next = m_vFrames[static_cast<size_t>(iNext)];
    const float fT = BlendFactor();
    // Keyframes with different vertex counts blend over the shorter list; the extra vertices are
    // left out.
    const size_t uCount = std::min(current.vertices.size(), next.vertices.size());
    m_vBlended.resize(uCount);
    for (size_t i = 0; i < uCount; ++i)
    {
        const SGridVertex& from = current.vertices[i];
        const SGridVertex& to = next.vertices[i];
        SGridVertex& out = m_vBlended[i];
        out.x = Blend(next.interp, from.x, to.x, fT);
        out.y = Blend(next.interp, from.y, to.y, fT);
        out.tu = Blend(next.interp, from.tu, to.tu, fT);
        out.tv = Blend(next.interp, from.tv, to.tv, fT);
        out.z = 0.0f;
        out.id = from.id;
    }
}

void bV_Grid::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    if (m_bDirty)
    {
        BlendFrames();
        m_bDirty = false;
    }
    if (m_vBlended.empty() || m_vIndices.empty() || !m_pTexture)
        return;
    // tu and tv run from 0 to 1 inside the atlas frame: with uv.x 0.25 and uv.w 0.25, tu 0.5 lands
    // at 0.375.
    const bV_Rect uv = m_pTexture->GetFrameUV(state.frame);
    const float* m = state.worldMatrix.m;
    m_pVertexList->Clear();
    for (const SGridVertex& vertex : m_vBlended)
        m_pVertexList->AddVertex(vertex.x * m[0] + vertex.y * m[4] + vertex.z * m[8] + m[12],
                                 vertex.x * m[1] + vertex.y * m[5] + vertex.z * m[9] + m[13],
                                 uv.x + vertex.tu * uv.w, uv.y + vertex.tv * uv.h, state.colorR, state.colorG,
                                 state.colorB, state.alpha);
    m_pCorners->Clear();
    // Each index copies its transformed vertex into the corner list, so a vertex shared by several
    // triangles appears once for each use.
    for (int32_t iIndex : m_vIndices)
        m_pVertexList->CopyVertexTo(iIndex, m_pCorners.get());
    pRender->DrawVertexList(m_pTexture, *m_pCorners, state);
}

void bV_Grid::Play(const bV_DataScriptFunction& endtrig)
{
    m_fCountdown = m_fFrameTime;
    m_bPlaying = true;
    m_iFrame = 0;
    m_endTrig = endtrig;
}

void bV_Grid::Stop()
{
    m_bPlaying = false;
    BlendFrames();
}

void bV_Grid::Pause(int iValue)
{
    // A value of 1 or more pauses and 0 or less resumes, with frame and countdown untouched.
    m_bPlaying = iValue < 1;
}

void bV_Grid::SetFrame(int iFrame)
{
    m_iFrame = ClampFrame(iFrame);
    m_bDirty = true;
}

void bV_Grid::SetTexturePath(const std::string& sPath)
{
    // Only a loaded texture is swapped at once; otherwise the next LoadGraphic reads the new path.
    const bool bHadGraphics = m_bGraphicsLoaded;
    if (bHadGraphics)
        UnloadGraphic();
    m_sTexturePath = sPath;
    if (bHadGraphics)
        LoadGraphic();
}

void bV_Grid::SetVertex(int iFrame, int iVertex, const bV_DataTable& values)
{
    if (iFrame < 0 || iFrame >= static_cast<int>(m_vFrames.size()))
        return;
    std::vector<SGridVertex>& vVertices = m_vFrames[static_cast<size_t>(iFrame)].vertices;
    if (iVertex < 0 || iVertex >= static_cast<int>(vVertices.size()))
        return;
    SGridVertex& vertex = vVertices[static_cast<size_t>(iVertex)];
    // Only the keys present in values change their field; the edit goes into the keyframe itself
    // and shows from the next blend.
    const std::pair<const char*, float*> aFields[] = {
        {"pos_x", &vertex.x}, {"pos_y", &vertex.y}, {"tu", &vertex.tu}, {"tv", &vertex.tv}};
    for (const auto& [sKey, pField] : aFields)
        if (const bV_Data* pValue = values.Get(sKey))
            *pField = pValue->ToFloat();
    m_bDirty = true;
}

int bV_Grid::ClampFrame(int iFrame) const
{
    if (m_vFrames.empty())
        return 0;
    // Example with 5 keyframes: -2 gives 0 and 9 gives 4.
    return std::clamp(iFrame, 0, static_cast<int>(m_vFrames.size()) - 1);
}
