/*
 * Adds a zeroed section limit to the base init.
 */
#include "src/battle/units/CRVSectionLimitHenshin.h"

void CRVSectionLimitHenshin::init() {
    CRVHenshin::init();
    m_nSectionLimit = 0;
}
