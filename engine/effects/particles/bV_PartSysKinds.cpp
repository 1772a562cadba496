#include "effects/particles/bV_PartSysKinds.h"

#include "effects/particles/bV_PartSysImpl_Rnd.h"

bV_PartSysImpl* CreatePartSysImpl(const std::string& sType)
{
    if (sType == "rnd")
        return new bV_PartSysImpl_Rnd(false);
    return nullptr;
}
