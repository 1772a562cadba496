#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/bV_Render.h"
#include "support/FuzzFiles.h"

// The engine services a reader stands on, built once per harness process: FreeType,
// messages, string table, a file manager whose only reader is the memory files, a
// resource hub, textures on a recording device, the scene manager and the script hub
// with the engine's functions and object types. There is no platform engine, so the
// log has no file to go to and costs nothing.
class FuzzEngine
{
public:
    // The services, built on first use.
    static FuzzEngine& Get();

    // Forgets what an input left behind: memory files, cached resources, string-table
    // rows, the device's call log and the script state's garbage. An input that ends
    // with more memory held than it began with makes libFuzzer look for a leak, which
    // costs a scan of the whole heap.
    void Reset();

    FuzzFiles& Files() { return *m_pFiles; }
    // A renderer that draws nothing, for the draw passes of scene objects.
    bV_Render& Render() { return m_render; }

    // A file of the source tree (a fixed companion input such as a page texture).
    static std::vector<uint8_t> ReadSourceFile(const std::string& sRelative);

private:
    FuzzEngine();

    // Takes every draw and sends nothing to a device.
    class NullRender : public bV_Render
    {
    public:
        void DrawTexture(const std::shared_ptr<bV_Texture>&, const bV_RenderState&) override {}
        void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
        void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                            const bV_DrawState&) override
        {
        }
    };

    std::shared_ptr<FuzzFiles> m_pFiles;
    NullRender m_render;
};

// One input's run: the services, cleared again when the run ends.
class FuzzRun
{
public:
    FuzzRun() : m_engine(FuzzEngine::Get()) {}
    ~FuzzRun() { m_engine.Reset(); }

    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;

    FuzzFiles& Files() { return m_engine.Files(); }
    bV_Render& Render() { return m_engine.Render(); }

private:
    FuzzEngine& m_engine;
};
