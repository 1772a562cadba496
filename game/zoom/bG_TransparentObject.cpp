/*
 * Releases its graphic and resources when destroyed, and answers false from OnInput after the base
 * handler, whatever that returned.
 */
#include "zoom/bG_TransparentObject.h"

bG_TransparentObject::~bG_TransparentObject()
{
    UnloadGraphic();
    UnloadRes();
}

bool bG_TransparentObject::OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state)
{
    bV_Object::OnInput(event, pPicked, state);
    return false;
}
