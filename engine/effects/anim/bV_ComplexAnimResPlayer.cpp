// Which player an "anim" object that finds a cut-out animation cached is given.

#include "effects/anim/bV_AnimImpl.h"
#include "effects/anim/bV_ComplexAnimRes.h"

// The engine has no player for cut-out animations yet: a cached description plays as nothing.
std::unique_ptr<bV_AnimImpl> bV_ComplexAnimRes::CreatePlayer() const
{
    return nullptr;
}
