#pragma once

#include <memory>
#include <string>

#include "effects/particles/bV_PartSysImpl.h"
#include "scene/object/bV_Object.h"

// The scene object type "partsys": a particle effect described by the file that its
// res names, res + ".prst" (binary, curve-driven) or else res + ".xml" (root "ps",
// whose "type" picks the kind). The object loads the file, creates the kind and
// forwards properties, graphics, the per-frame step and drawing to it. Without an
// implementation (no file, a damaged file, an unknown kind) it is a valid, empty
// particle system.
class bV_ParticleSystem : public bV_Object
{
public:
    bV_ParticleSystem();
    ~bV_ParticleSystem() override;

    // The object's keys first (a new "res" reloads there), then the kind's.
    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override;
    void Reset() override;
    // Once per res: ".prst" first; the ".xml" only when there is no readable ".prst".
    void LoadRes() override;
    void UnloadRes() override;
    void LoadGraphic() override;
    void UnloadGraphic() override;
    // Property animations, then one simulation step.
    void Process(const bV_FrameInfo& frameInfo) override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;
    void LogInfo(bool bSkip, const std::string& sIndent) override;

    // Null until a resource loaded.
    bV_PartSysImpl* GetImpl() const { return m_pImpl.get(); }

private:
    // True when the ".prst" file was there and read, whatever it held.
    bool LoadBinaryFile();
    void LoadXmlFile();
    void Adopt(bV_PartSysImpl* pImpl);

    std::unique_ptr<bV_PartSysImpl> m_pImpl;
};
