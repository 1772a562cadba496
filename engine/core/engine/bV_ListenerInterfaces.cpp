/*
 * Each listener base's destructor takes itself off every matching engine list, so the engine is
 * never left holding a pointer to a destroyed listener.
 */
#include "core/engine/Brimvault.h"
#include "core/engine/bV_ApplicationListener.h"
#include "core/engine/bV_DrawListener.h"
#include "core/engine/bV_InputListener.h"
#include "core/engine/bV_ProcessListener.h"

bV_ApplicationListener::~bV_ApplicationListener()
{
    Brimvault::ForgetListener(this);
}

bV_DrawListener::~bV_DrawListener()
{
    Brimvault::ForgetListener(this);
}

bV_InputListener::~bV_InputListener()
{
    Brimvault::ForgetListener(this);
}

bV_ProcessListener::~bV_ProcessListener()
{
    Brimvault::ForgetListener(this);
}
