/*
 * Chooses captain or plain unit for one soldier entry; a null unit item passes only under kind 1.
 */
#include "src/battle/army/CRVCreaterOption.h"

#include "src/core/config/CRVSpriteConfigItem.h"

bool CRVCreaterOption::isAddToCaptain(CRVSpriteConfigItem* unitItem) const {
    switch (m_nKind) {
    case 1:
        return true;
    case 2:
        return unitItem && unitItem->getInt("NpcType", 1, 0) == 5;
    default:
        return false;
    }
}
