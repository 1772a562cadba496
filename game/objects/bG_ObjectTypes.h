#pragma once

// Registers the game's own object types with the object factory, in this order:
// "partsys_pm", "partsys_gm", "zoomview", "textedit", "textadapt",
// "transparentobject", "scrollcontainer", "spr_gm", "bakecontainer". Each type
// joins the list in its place as it is built; until then the factory makes no
// object of that name (a module element of the type is skipped with its subtree).
void RegisterGameObjectTypes();
