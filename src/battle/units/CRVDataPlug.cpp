/*
 * Reads a plugin's settings over the base record. The base call comes first and also runs
 * extendConfig, so the plugin's keys are read from the extended item.
 */
#include "src/battle/units/CRVDataPlug.h"

#include "src/core/config/CRVSpriteConfigItem.h"

void CRVDataPlug::onInitSpriteConfig(CRVSpriteConfigItem* item) {
    CRVDataBase::onInitSpriteConfig(item);
    if (!item) return;
    const int lv = m_nLevel;
    // Overrides the type the base has just read, whose fallback is -1: an item without nType ends
    // as 32.
    setType(item->getInt("nType", 32));
    m_nPluginType = item->getInt("nPluginType", 0);
    m_fLifeTime = item->getFloat("fLifeTime", lv, -1);
    m_nOverlayForm = item->getInt("nOverlayForm", 0);
    m_nContinueForm = item->getInt("nContinueForm", 0);
    m_fAutoScaleRate = item->getFloat("fAutoScaleRate", -1);
    m_nPluginPositionIndex = item->getInt("nPluginPositionIndex", 2);
    m_nProbability = item->getInt("nProbability", lv, 100);
    m_nRelativeZIndex = item->getInt("nRelativeZIndex", 0);
    m_validDistance = item->getPoint("ptValidDistance", engine::Point());
    m_nPluginFixSize = item->getInt("nPluginFixSize", 0);
    // Here 1 is the level and false the fallback; in the two-argument reads the second argument is
    // the fallback.
    m_bInsetOnSurface = item->getBool("bInsetOnSurface", 1, false);
    m_fUnitTime = item->getFloat("fUnitTime", 1);
    m_nTargetType = item->getInt("nTargetType", 0);
    m_nParamType = item->getInt("nParamType", -1);
    m_nRelateTarget = item->getInt("nRelateTarget", -1);
    m_fSkillInjuryRates = item->getFloat("SkillInjuryRates", 0);
}
