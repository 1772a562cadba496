#pragma once

// Registers the game's nine object types with the object factory, in this order:
// "partsys_pm", "partsys_gm", "zoomview", "textedit", "textadapt",
// "transparentobject", "scrollcontainer", "spr_gm", "bakecontainer".
void RegisterGameObjectTypes();
