/*
 * Keeps the registered scene in a file-local pointer; Set overwrites it and Get reads it.
 */
#include "platform/engine/bV_EngineScene.h"

namespace
{
bV_EngineScene* g_pEngineScene = nullptr;
}

bV_EngineScene* bV_EngineScene::Get()
{
    return g_pEngineScene;
}

void bV_EngineScene::Set(bV_EngineScene* pScene)
{
    g_pEngineScene = pScene;
}
