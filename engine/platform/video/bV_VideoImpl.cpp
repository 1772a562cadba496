/*
 * Out-of-line virtual destructor of the abstract video decoder interface.
 */
#include "platform/video/bV_VideoImpl.h"

bV_VideoImpl::~bV_VideoImpl() = default;
