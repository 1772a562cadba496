#include "objects/bG_ObjectTypes.h"

#include "scene/factory/bV_ObjectFactory.h"
#include "zoom/bG_TransparentObject.h"
#include "zoom/bG_ZoomView.h"

void RegisterGameObjectTypes()
{
    RegisterObjectType("zoomview", [] { return static_cast<bV_Object*>(new bG_ZoomView()); });
    RegisterObjectType("transparentobject", [] { return static_cast<bV_Object*>(new bG_TransparentObject()); });
}
