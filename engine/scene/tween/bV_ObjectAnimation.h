#pragma once

#include <memory>
#include <string>

#include "core/values/bV_Data.h"
#include "scene/tween/bV_AnimParam.h"
#include "scene/tween/bV_Tween.h"

// One running property animation of a scene object.
struct bV_ObjectAnimation
{
    int param = kAnimParamPosX;
    // The property's name; only for kAnimParamCustom.
    std::string customName;
    bV_DataScriptFunction finishCallback;
    // Additive animations add offsets (or multiply) on top of the property instead of setting it.
    bool additive = false;
    std::unique_ptr<bV_Tween> track;
};
