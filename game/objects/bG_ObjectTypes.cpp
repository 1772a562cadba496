#include "objects/bG_ObjectTypes.h"

// None of the game's object types is built yet: see the header for their order.
void RegisterGameObjectTypes() {}
