/*
 * The four listener base classes share one pattern: each destructor passes this to
 * Brimvault::ForgetListener, which runs after the derived class's destructor has already finished.
 */
#include "platform/engine/Brimvault.h"
#include "platform/engine/bV_ApplicationListener.h"
#include "platform/engine/bV_DrawListener.h"
#include "platform/engine/bV_InputListener.h"
#include "platform/engine/bV_ProcessListener.h"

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
