// Which player an "anim" object that finds a cut-out animation cached is given.

#include "effects/anim/bV_AnimImpl_Complex.h"
#include "effects/anim/bV_ComplexAnimRes.h"

std::unique_ptr<bV_AnimImpl> bV_ComplexAnimRes::CreatePlayer() const
{
    return std::make_unique<bV_AnimImpl_Complex>();
}
