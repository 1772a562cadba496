#pragma once

#include "core/script/bV_ScriptHub.h"
#include "platform/resources/bV_ResHub.h"
#include "scene/manager/bV_SceneManager.h"
#include "support/BenchDevices.h"

// The resource hub that resources are looked up in for the object's life; emptied
// at the end, while the texture device still exists.
class ScopedResHub
{
public:
    ScopedResHub() { SetResHub(&m_hub); }
    ~ScopedResHub()
    {
        m_hub.Clear();
        SetResHub(nullptr);
    }
    ScopedResHub(const ScopedResHub&) = delete;
    ScopedResHub& operator=(const ScopedResHub&) = delete;

    bV_ResHub& Hub() { return m_hub; }

private:
    bV_ResHub m_hub;
};

// The script hub that handlers and modules run in for the object's life.
class ScopedScriptHub
{
public:
    ScopedScriptHub() { bV_ScriptHub::Set(&m_scripts); }
    ~ScopedScriptHub() { bV_ScriptHub::Set(nullptr); }
    ScopedScriptHub(const ScopedScriptHub&) = delete;
    ScopedScriptHub& operator=(const ScopedScriptHub&) = delete;

private:
    bV_ScriptHub m_scripts;
};

// What a scene of objects stands on without the rest of the engine: textures made on
// the given device (none without one), a resource hub, a script hub and the scene
// manager over them. They go in the engine's order: the scene first, the device last.
class BenchScene
{
public:
    explicit BenchScene(bV_TextureDevice* pDevice = nullptr) : m_device(pDevice) {}

    bV_SceneManager& Scene() { return m_scene; }
    bV_ResHub& Hub() { return m_hub.Hub(); }

private:
    ScopedTextureDevice m_device;
    ScopedResHub m_hub;
    ScopedScriptHub m_scripts;
    bV_SceneManager m_scene;
};
