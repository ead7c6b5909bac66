/*
 * Carries a plugin's settings beside the common record fields. onInitSpriteConfig fills them, and
 * apart from the skill injury rates and the alive flag they can then just be read. A new record
 * starts with the same values that the reader falls back on, so it looks like one whose item has
 * none of the keys.
 */
#pragma once

#include "src/battle/units/CRVDataBase.h"

#include "engine/base/Geometry.h"

// The record of a skill plugin: its kind, life time, overlay and continue
// forms, placement and target settings.
class CRVDataPlug : public CRVDataBase {
public:
    // The base starts at -1; this lets type queries see a plugin before its item is read.
    CRVDataPlug() { setType(32); }

    // The base keys, then the plugin's (levelled where its level matters).
    void onInitSpriteConfig(CRVSpriteConfigItem* item) override;

    bool getAlive() const { return m_bAlive; }
    // Separate from getActive: it isn't reported to the queries, and reading an item leaves it as
    // it is.
    void setAlive(bool alive) { m_bAlive = alive; }
    int getPluginType() const { return m_nPluginType; }
    float getLifeTime() const { return m_fLifeTime; }
    int getOverlayForm() const { return m_nOverlayForm; }
    int getContinueForm() const { return m_nContinueForm; }
    float getAutoScaleRate() const { return m_fAutoScaleRate; }
    int getPluginPositionIndex() const { return m_nPluginPositionIndex; }
    int getProbability() const { return m_nProbability; }
    int getRelativeZIndex() const { return m_nRelativeZIndex; }
    const engine::Point& getValidDistance() const { return m_validDistance; }
    int getPluginFixSize() const { return m_nPluginFixSize; }
    bool getInsetOnSurface() const { return m_bInsetOnSurface; }
    float getUnitTime() const { return m_fUnitTime; }
    int getTargetType() const { return m_nTargetType; }
    int getParamType() const { return m_nParamType; }
    int getRelateTarget() const { return m_nRelateTarget; }
    float getSkillInjuryRates() const { return m_fSkillInjuryRates; }
    // Holds until the next onInitSpriteConfig, which reads the key again.
    void setSkillInjuryRates(float rates) { m_fSkillInjuryRates = rates; }

protected:
    int m_nPluginType = 0;
    float m_fLifeTime = -1;
    int m_nOverlayForm = 0;
    int m_nContinueForm = 0;
    float m_fAutoScaleRate = -1;
    int m_nPluginPositionIndex = 2;
    int m_nProbability = 100;
    int m_nRelativeZIndex = 0;
    engine::Point m_validDistance;
    int m_nPluginFixSize = 0;
    bool m_bInsetOnSurface = false;
    float m_fUnitTime = 1;
    int m_nTargetType = 0;
    int m_nParamType = -1;
    int m_nRelateTarget = -1;
    float m_fSkillInjuryRates = 0;
    bool m_bAlive = false;
};
