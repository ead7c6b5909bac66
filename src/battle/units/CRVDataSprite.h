/*
 * Holds one unit's battle state: values reset for each use, values read from configuration and
 * values set by callers. The order for a use is onInitSpriteConfig, onInitServerConfig,
 * takeInitialRecord, since the second falls back on numbers from the first and the third freezes
 * the result. Afterwards the setters change the current values, while getMaxHP and getOrgAcross
 * read the frozen copy. Setters of the private fields call onQueryStateChanged so that spatial
 * queries notice; setters of the protected fields just store.
 */
#pragma once

#include "src/battle/units/CRVDataBase.h"
#include "src/battle/units/CRVDropProperty.h"

#include "engine/base/Geometry.h"

#include <string>
#include <utility>
#include <vector>

// The record of a battle unit: the per-use values its configuration item
// gives (reset on every recover) and the values of its server item (set 5).
// The initial record, taken after the server values, holds the maximum HP.
class CRVDataSprite : public CRVDataBase {
public:
    CRVDataSprite() = default;
    // Can be defaulted because the base's own copy leaves out its unique_ptr. The new record has
    // no initial record, so its getMaxHP answers its current HP.
    CRVDataSprite(const CRVDataSprite& other) = default;
    // The target takes over the current values, drops included, but keeps the initial record it
    // had. Nothing is reported to the queries.
    CRVDataSprite& operator=(const CRVDataSprite& other) = default;

    // Reads at m_nLevel, so setLevel has to come first. A null item changes nothing.
    void onInitSpriteConfig(CRVSpriteConfigItem* item) override;

    // --- virtual, in slot order ---
    virtual bool getRebel() const { return m_bRebel; }
    // Neither configuration reader touches this flag, so it stays until the next call.
    virtual void setRebel(bool rebel) { m_bRebel = rebel; }
    virtual int getAttackDirection() const { return m_nAttackDirection; }
    virtual void setAttackDirection(int direction) { m_nAttackDirection = direction; }
    // Also steers onInitServerConfig: where this is false and the NpcType isn't 5, a missing size
    // becomes 1.
    virtual bool isHero() const { return false; }
    virtual bool isProperty() const { return false; }
    // A virtual way to setType, which itself isn't virtual. Code that calls setType directly
    // passes by an override of this one.
    virtual void setType_BT(int type) { setType(type); }
    // The value comes from nLayer of the sprite item; it has no setter here.
    virtual int getLayer_BT() const { return m_nLayer; }
    // The server keys, at level 1.
    virtual void onInitServerConfig(CRVSpriteConfigItem* item);

    // Copies the current record into the initial record (made on first
    // use); its own config item and initial record stay null.
    void takeInitialRecord();

    // Worked out from HP, whereas getDead answers a stored flag. After setHP(0) alone, isDead is
    // true and getDead still false, so a caller must choose which of the two it means.
    bool isDead() const { return m_nHP <= 0; }
    bool getHasBorn() const { return m_bHasBorn; }
    // Queries filter on the born state, so the flag must change through here to be noticed.
    void setHasBorn(bool born) {
        m_bHasBorn = born;
        onQueryStateChanged();
    }
    bool getDead() const { return m_bDead; }
    void setDead(bool dead) { m_bDead = dead; }
    int getAcross() const { return m_nAcross; }
    // Changes the current value; the one frozen in the initial record can still be read with
    // getOrgAcross.
    void setAcross(int across) { m_nAcross = across; }
    int getOrgAcross() const;
    float getFury() const { return m_fFury; }
    void setFury(float fury) { m_fFury = fury; }
    float getHPFloat() const { return static_cast<float>(m_nHP); }
    // HP over the initial record's HP (not clamped); 1 without one.
    float getHP_Percent() const;
    // Takes the attack values of another unit's record; the element
    // attacks are added.
    void copyProperty(const CRVDataSprite& other);

    int getHP() const { return m_nHP; }
    // Stores hp as given, even below zero or above getMaxHP, so a caller that wants limits applies
    // them first. It leaves m_bDead alone.
    void setHP(int hp) {
        m_nHP = hp;
        onQueryStateChanged();
    }
    // Without an initial record this is the current HP and moves with it. With one it stays fixed
    // until takeInitialRecord runs again, however often setHP is called.
    int getMaxHP() const;
    float getActionRateFactor() const { return m_fActionRateFactor; }
    // Lasts until the next onInitSpriteConfig, which puts it back to 1.
    void setActionRateFactor(float factor) { m_fActionRateFactor = factor; }
    bool getDetectable() const { return m_bDetectable; }
    void setDetectable(bool detectable) {
        m_bDetectable = detectable;
        onQueryStateChanged();
    }
    bool getEnableOutOfScreen() const { return m_bEnableOutOfScreen; }
    void setEnableOutOfScreen(bool enable) { m_bEnableOutOfScreen = enable; }
    int getMaterialType() const { return m_nMaterialType; }
    int getPriorityValue() const { return m_nPriority; }
    bool getWakeEnabled() const { return m_bWakeEnabled; }
    // Waking is enabled again at the start of each use, so a ban set here doesn't outlast it.
    void setWakeEnabled(bool enabled) { m_bWakeEnabled = enabled; }
    int getWakeDriveBits() const { return m_nWakeDriveBits; }
    // Replaces the whole mask: to add a bit, combine it with getWakeDriveBits first. A new use
    // starts at 0.
    void setWakeDriveBits(int bits) { m_nWakeDriveBits = bits; }
    int getAwakenPercent() const { return m_nAwakenPercent; }
    void setAwakenPercent(int percent) { m_nAwakenPercent = percent; }
    unsigned getResistanceBits() const { return m_uResistanceBits; }
    // Also replaces the whole mask, here the one read from po2ResistenceStatus; the next
    // onInitSpriteConfig reads that key again.
    void setResistanceBits(unsigned bits) { m_uResistanceBits = bits; }
    // What the unit drops when it dies, set by the corps for each use; the
    // unit's drop code frees it once the drops are out.
    int getDropCount() const { return static_cast<int>(m_drops.size()); }
    // Refers to the record's own list. setDropList and clearDropList invalidate its elements, so
    // copy the list if either may run while it is walked.
    const std::vector<CRVDropProperty>& getDropList() const { return m_drops; }
    // Taken by value and moved in, so a caller that passes a temporary or moves its list pays for
    // no copy of the elements. The earlier list is replaced, not extended.
    void setDropList(std::vector<CRVDropProperty> drops) { m_drops = std::move(drops); }
    void clearDropList() { m_drops.clear(); }
    const std::string& getSpawnLabel() const { return m_sSpawnLabel; }
    // The configuration readers don't write the label, so it has to be set for each use that needs
    // one.
    void setSpawnLabel(const std::string& label) { m_sSpawnLabel = label; }
    float getTreatBonus() const { return m_fTreatBonus; }
    void setTreatBonus(float bonus) { m_fTreatBonus = bonus; }
    float getAcceptBonus() const { return m_fAcceptBonus; }
    void setAcceptBonus(float bonus) { m_fAcceptBonus = bonus; }
    float getMoveSpeedFactor() const { return m_fMoveSpeedFactor; }
    // Back to 1 with every onInitSpriteConfig, so a slowdown or boost ends with the use at the
    // latest.
    void setMoveSpeedFactor(float factor) { m_fMoveSpeedFactor = factor; }
    const engine::Point& getLayoutPoint() const { return m_layoutPoint; }
    float getLayoutRow() const { return m_fLayoutRow; }
    void setLayoutRow(float row) { m_fLayoutRow = row; }
    int getShowPriorityValue() const { return m_nShowPriority; }
    bool getTransformed() const { return m_bTransformed; }
    void setTransformed(bool transformed) { m_bTransformed = transformed; }
    float getGroundHeight() const { return m_fGroundHeight; }
    void setGroundHeight(float y) { m_fGroundHeight = y; }
    int getBlockOdds() const { return m_nBlockOdds; }
    // Overrides the nBlockOdds read from the item until the item is read again.
    void setBlockOdds(int odds) { m_nBlockOdds = odds; }
    float getBlockRates() const { return m_fBlockRates; }
    void setBlockRates(float rates) { m_fBlockRates = rates; }
    bool getEnableJump() const { return m_bEnableJump; }
    float getDodgeOdds() const { return m_fDodgeOdds; }
    float getAttackFactor() const { return m_fAttackFactor; }
    void setAttackFactor(float factor) { m_fAttackFactor = factor; }
    int getHeroID() const { return m_nHeroID; }
    int getArmyTypeID() const { return m_nArmyTypeID; }
    int getArmyBaseType() const { return m_nArmyBaseType; }
    const std::string& getServerItemName() const { return m_sServerItemName; }
    // onInitServerConfig doesn't fill in the name of the item it reads, so the caller has to store
    // it here.
    void setServerItemName(const std::string& name) { m_sServerItemName = name; }
    int getSpawnGroupId() const { return m_nSpawnGroupId; }
    void setSpawnGroupId(int id) { m_nSpawnGroupId = id; }
    int getNpcType() const { return m_nNpcType; }
    int getNpcCamp() const { return m_nNpcCamp; }
    int getNpcSize() const { return m_nNpcSize; }
    // Call it after the readers, as both write the size too.
    void setNpcSize(int size) { m_nNpcSize = size; }
    bool getIsCharacter() const { return m_bIsCharacter; }
    int getMinAp() const { return m_nMinAp; }
    // Stored without a look at m_nMaxAp, so keeping the two in order is up to the caller.
    void setMinAp(int ap) { m_nMinAp = ap; }
    int getMaxAp() const { return m_nMaxAp; }
    void setMaxAp(int ap) { m_nMaxAp = ap; }
    int getDp() const { return m_nDp; }
    void setDp(int dp) { m_nDp = dp; }
    // Starts from the sprite item, is replaced by the server key where there is one, and grows
    // through copyProperty. Ice, thunder and piercing attacks go the same way.
    int getFireAp() const { return m_nFireAp; }
    int getIceAp() const { return m_nIceAp; }
    int getThunderAp() const { return m_nThunderAp; }
    void setIceAp(int ap) { m_nIceAp = ap; }
    void setThunderAp(int ap) { m_nThunderAp = ap; }
    int getPiercingAp() const { return m_nPiercingAp; }
    int getFireResistence() const { return m_nFireResistence; }
    void setFireResistence(int value) { m_nFireResistence = value; }
    int getIceResistence() const { return m_nIceResistence; }
    void setIceResistence(int value) { m_nIceResistence = value; }
    int getThunderResistence() const { return m_nThunderResistence; }
    void setThunderResistence(int value) { m_nThunderResistence = value; }
    int getIgniting() const { return m_nIgniting; }
    void setIgniting(int points) { m_nIgniting = points; }
    int getFreezing() const { return m_nFreezing; }
    void setFreezing(int points) { m_nFreezing = points; }
    int getParalysing() const { return m_nParalysing; }
    void setParalysing(int points) { m_nParalysing = points; }
    int getCriticalStrike() const { return m_nCriticalStrike; }
    void setCriticalStrike(int odds) { m_nCriticalStrike = odds; }
    float getCritDamageDouble() const { return m_fCritDamageDouble; }
    void setFireAp(int ap) { m_nFireAp = ap; }
    void setCritDamageDouble(float factor) { m_fCritDamageDouble = factor; }
    float getAttackInterval() const { return m_fAttackInterval; }
    // Overrides whichever of the two items gave the interval; the server's AttackInterval goes
    // before fAttackInterval.
    void setAttackInterval(float interval) { m_fAttackInterval = interval; }
    int getMinAttackDistance() const { return m_nMinAttackDistance; }
    int getMaxAttackDistance() const { return m_nMaxAttackDistance; }
    void setMaxAttackDistance(int distance) { m_nMaxAttackDistance = distance; }
    int getAttackRange() const { return m_nAttackRange; }
    int getAttackLocation() const { return m_nAttackLocation; }
    void setAttackLocation(int location) { m_nAttackLocation = location; }
    int getLocation() const { return m_nLocation; }
    // Location is among the values queries filter on, hence the notification that
    // setAttackLocation doesn't need.
    void setLocation(int location) {
        m_nLocation = location;
        onQueryStateChanged();
    }
    int getResurrectionTime() const { return m_nResurrectionTime; }
    float getGethitAwakening() const { return m_fGethitAwakening; }
    void setGethitAwakening(float fury) { m_fGethitAwakening = fury; }
    float getAttackAwakening() const { return m_fAttackAwakening; }
    void setAttackAwakening(float fury) { m_fAttackAwakening = fury; }
    int getHitTakenFuryCounter() const { return m_nHitTakenFuryCounter; }
    int getHitGivenFuryCounter() const { return m_nHitGivenFuryCounter; }
    int getDamageAddition() const { return m_nDamageAddition; }
    float getGrowthFactor() const { return m_fGrowthFactor; }
    void setGrowthFactor(float factor) { m_fGrowthFactor = factor; }
    float getInjuryRates() const { return m_fInjuryRates; }
    void setInjuryRates(float rates) { m_fInjuryRates = rates; }
    float getSkillInjuryRates() const { return m_fSkillInjuryRates; }
    float getSkillInjuryTimer() const { return m_fSkillInjuryTimer; }
    float getAngerRecovery() const { return m_fAngerRecovery; }
    float getReducingDamage() const { return m_fReducingDamage; }
    int getReboundDamage() const { return m_nReboundDamage; }
    float getReboundDamagePercent() const { return m_fReboundDamagePercent; }
    int getClosePressing() const { return m_nClosePressing; }
    // The defence a skill lets the unit's hits ignore; skills set it.
    int getIgnoreDefence() const { return m_nIgnoreDefence; }
    // Stays in force for later hits until it is set back or the next onInitSpriteConfig zeroes it,
    // so a skill with a shorter effect has to undo it.
    void setIgnoreDefence(int value) { m_nIgnoreDefence = value; }

protected:
    bool m_bRebel = false;
    int m_nAttackDirection = 0;
    // Kept apart from HP: setHP doesn't move it, and onInitSpriteConfig clears it.
    bool m_bDead = false;
    float m_fActionRateFactor = 1.0f;
    bool m_bEnableOutOfScreen = false;
    int m_nAcross = 0;
    int m_nMaterialType = 1;
    int m_nPriority = 0;
    bool m_bWakeEnabled = true;
    int m_nWakeDriveBits = 0;
    int m_nIgnoreDefence = 0;
    int m_nAwakenPercent = 0;
    unsigned m_uResistanceBits = 0;
    // Owned by value, so no drop outlives the record. Emptied when a use starts, and left empty in
    // the initial record.
    std::vector<CRVDropProperty> m_drops;
    std::string m_sSpawnLabel;
    float m_fTreatBonus = 0;
    float m_fAcceptBonus = 0;
    float m_fMoveSpeedFactor = 1.0f;
    engine::Point m_layoutPoint;
    float m_fLayoutRow = 0;
    int m_nShowPriority = 1;
    bool m_bTransformed = false;
    float m_fGroundHeight = 0;
    float m_fFury = 0;
    int m_nBlockOdds = 0;
    float m_fBlockRates = 0;
    bool m_bEnableJump = true;
    float m_fDodgeOdds = 0;
    float m_fAttackFactor = 1.0f;
    // --- server values ---
    int m_nHeroID = 0;
    int m_nArmyTypeID = 0;
    int m_nArmyBaseType = 0;
    std::string m_sServerItemName;
    int m_nSpawnGroupId = 0;
    int m_nNpcType = 0;
    int m_nNpcCamp = 0;
    // -1 means no size given. The server's NpcSize goes first, then nNpcSize of the sprite item: 3
    // there and no server key gives 3.
    int m_nNpcSize = -1;
    bool m_bIsCharacter = false;
    int m_nMinAp = 0;
    int m_nMaxAp = 0;
    int m_nDp = 0;
    int m_nFireAp = 0;
    int m_nIceAp = 0;
    int m_nThunderAp = 0;
    int m_nPiercingAp = 0;
    int m_nFireResistence = 0;
    int m_nIceResistence = 0;
    int m_nThunderResistence = 0;
    int m_nIgniting = 0;
    int m_nFreezing = 0;
    int m_nParalysing = 0;
    int m_nCriticalStrike = 0;
    float m_fCritDamageDouble = 0;
    float m_fAttackInterval = 0;
    // Both distances are 0 from onInitSpriteConfig until the server values are read, so range
    // checks make sense after that.
    int m_nMinAttackDistance = 0;
    int m_nMaxAttackDistance = 0;
    int m_nAttackRange = 0;
    int m_nAttackLocation = 0;
    int m_nResurrectionTime = 0;
    float m_fGethitAwakening = 0;
    float m_fAttackAwakening = 0;
    int m_nHitTakenFuryCounter = 0;
    int m_nHitGivenFuryCounter = 0;
    int m_nDamageAddition = 0;
    float m_fGrowthFactor = 0;
    // Starts at 1, which is also the server key's fallback, while the skill rates below start and
    // fall back at 0.
    float m_fInjuryRates = 1.0f;
    float m_fSkillInjuryRates = 0;
    float m_fSkillInjuryTimer = 0;
    float m_fAngerRecovery = 0;
    float m_fReducingDamage = 0;
    int m_nReboundDamage = 0;
    float m_fReboundDamagePercent = 0;

private:
    // What queries filter on: written through the setters or the
    // configuration readers only.
    bool m_bHasBorn = false;
    // Private, so that a subclass can't change it without the queries being told. The reader that
    // writes it notifies at its end.
    int m_nLayer = 1;
    bool m_bDetectable = true;
    // Starts at 1 so that a record not yet filled doesn't count as dead.
    int m_nHP = 1;
    int m_nLocation = 0;
    // Written by onInitServerConfig, which notifies once it has stored all its values.
    int m_nClosePressing = 0;
};
