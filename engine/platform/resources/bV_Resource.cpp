/*
 * Gives each resource a placeholder name until SetName replaces it.
 */
#include "platform/resources/bV_Resource.h"

bV_Resource::bV_Resource() : m_sName("bv_dummyres") {}

bV_Resource::~bV_Resource() = default;
