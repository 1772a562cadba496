/*
 * Holds the one registered identity; Set with null withdraws it, and Get then returns null.
 */
#include "core/files/bV_SaveIdentity.h"

namespace
{
const bV_SaveIdentity* g_pSaveIdentity = nullptr;
}

const bV_SaveIdentity* bV_SaveIdentity::Get()
{
    return g_pSaveIdentity;
}

void bV_SaveIdentity::Set(const bV_SaveIdentity* pIdentity)
{
    g_pSaveIdentity = pIdentity;
}
