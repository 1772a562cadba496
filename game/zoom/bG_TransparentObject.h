#pragma once

#include <string>

#include "scene/object/bV_Object.h"

// The object type "transparentobject": its pointer handlers run like any object's,
// but it never counts as hit, so the objects behind it get the pointer too.
class bG_TransparentObject : public bV_Object
{
public:
    bG_TransparentObject() = default;
    ~bG_TransparentObject() override;

    std::string GetTypeName() const override { return "transparentobject"; }
    bool OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state) override;
};
