/*
 * Fills the object factory with the game's own types, each under its type name with a maker that
 * creates a fresh object of that class.
 */
#include "objects/bG_ObjectTypes.h"

#include "objects/bG_BakeContainer.h"
#include "objects/bG_ParticleSystemGm.h"
#include "objects/bG_ParticleSystemPm.h"
#include "objects/bG_ScrollContainer.h"
#include "objects/bG_SpriteGm.h"
#include "objects/bG_TextAdapt.h"
#include "objects/bG_TextEdit.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "zoom/bG_TransparentObject.h"
#include "zoom/bG_ZoomView.h"

void RegisterGameObjectTypes()
{
    RegisterObjectType("partsys_pm", [] { return new bG_ParticleSystemPm(); });
    RegisterObjectType("partsys_gm", [] { return new bG_ParticleSystemGm(); });
    RegisterObjectType("zoomview", [] { return new bG_ZoomView(); });
    RegisterObjectType("textedit", [] { return new bG_TextEdit(); });
    RegisterObjectType("textadapt", [] { return new bG_TextAdapt(); });
    RegisterObjectType("transparentobject", [] { return new bG_TransparentObject(); });
    RegisterObjectType("scrollcontainer", [] { return new bG_ScrollContainer(); });
    RegisterObjectType("spr_gm", [] { return new bG_SpriteGm(); });
    // The names match the GetTypeName of the classes shown, such as "bakecontainer" for
    // bG_BakeContainer, so the name an object reports is the one it is created under.
    RegisterObjectType("bakecontainer", [] { return new bG_BakeContainer(); });
}
