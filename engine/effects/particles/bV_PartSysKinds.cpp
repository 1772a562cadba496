#include "effects/particles/bV_PartSysKinds.h"

#include "effects/particles/bV_PartSysImpl.h"

bV_PartSysImpl* CreatePartSysImpl(const std::string& sType)
{
    (void)sType;
    return nullptr;
}
