/*
 * Copies the common record fields and fills them from a configuration item. Derived records call
 * onInitSpriteConfig first and then read their own keys.
 */
#include "src/battle/units/CRVDataBase.h"

#include "src/battle/units/CRVDataSprite.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigManager.h"

CRVDataBase::CRVDataBase() = default;

CRVDataBase::CRVDataBase(const CRVDataBase& other) {
    copyFields(other);
}

CRVDataBase& CRVDataBase::operator=(const CRVDataBase& other) {
    if (this != &other) copyFields(other);
    return *this;
}

CRVDataBase::~CRVDataBase() = default;

void CRVDataBase::copyFields(const CRVDataBase& other) {
    m_sCustomArm = other.m_sCustomArm;
    m_nType = other.m_nType;
    m_nZIndex = other.m_nZIndex;
    m_nAnimationDirection = other.m_nAnimationDirection;
    m_nLevel = other.m_nLevel;
    m_bActive = other.m_bActive;
    m_bValid = other.m_bValid;
    m_nOffensive = other.m_nOffensive;
    m_pConfigItem = other.m_pConfigItem;
}

// Two lookups: if the item's sZIndex holds "Front", the result is the integer under "Front" in the
// set 2 item "ZIndex". An empty name ends it early with 0.
int CRVDataBase::globalValue(CRVSpriteConfigItem* item, const char* nameKey, const char* globalItem) {
    const std::string name = item->getString(nameKey, "");
    if (name.empty()) return 0;
    CRVSpriteConfig* globals = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    CRVSpriteConfigItem* global = globals ? globals->find(globalItem) : nullptr;
    return global ? global->getInt(name, 0) : 0;
}

void CRVDataBase::onInitSpriteConfig(CRVSpriteConfigItem* item) {
    if (!item) return;
    // Runs before any key is read, so a subclass can still prepare the item here.
    extendConfig(item);
    m_sCustomArm = item->getString("sCustomArm", m_nLevel, "");
    // Written directly, not through setType, so that the single call at the end reports a fully
    // read record.
    m_nType = item->getInt("nType", m_nLevel, -1);
    m_nZIndex = item->getInt("nZIndex", m_nLevel, globalValue(item, "sZIndex", "ZIndex"));
    m_nAnimationDirection = item->getInt("nAnimationDirection", m_nLevel, -1);
    m_pConfigItem = item;
    onQueryStateChanged();
}
