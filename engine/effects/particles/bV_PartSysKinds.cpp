/*
 * Maps a kind name to a new implementation that the caller then owns; "rnd" is built with false as
 * its one argument, and any name not matched gives null.
 */
#include "effects/particles/bV_PartSysKinds.h"

#include "effects/particles/bV_PartSysImpl_Complex.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "effects/particles/bV_PartSysImpl_Tesk.h"

bV_PartSysImpl* CreatePartSysImpl(const std::string& sType)
{
    if (sType == "rnd")
        return new bV_PartSysImpl_Rnd(false);
    if (sType == "complex")
        return new bV_PartSysImpl_Complex();
    if (sType == "tesk")
        return new bV_PartSysImpl_Tesk();
    return nullptr;
}
