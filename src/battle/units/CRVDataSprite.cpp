/*
 * Fills a unit's record for each use and keeps the copy its maximum HP comes from.
 * onInitSpriteConfig resets the per-use values and reads the sprite item at the unit's level;
 * onInitServerConfig then lays the server values over it, using some of the former as fallbacks.
 * takeInitialRecord comes last, because getMaxHP and getHP_Percent rely on the copy holding the
 * server's HP. None of the readers refreshes that copy.
 */
#include "src/battle/units/CRVDataSprite.h"

#include "src/core/config/CRVSpriteConfigItem.h"

void CRVDataSprite::onInitSpriteConfig(CRVSpriteConfigItem* item) {
    CRVDataBase::onInitSpriteConfig(item);
    if (!item) return;
    const int lv = m_nLevel;
    // The per-use values every recover starts afresh.
    m_bHasBorn = false;
    // Must be cleared apart from the HP, since it is a stored flag that setHP doesn't touch.
    m_bDead = false;
    m_fActionRateFactor = 1.0f;
    m_bWakeEnabled = true;
    m_nWakeDriveBits = 0;
    m_nIgnoreDefence = 0;
    m_fMoveSpeedFactor = 1.0f;
    m_bTransformed = false;
    m_fFury = 0;
    // 1 and not 0, so that isDead stays false until the server values bring the real HP.
    m_nHP = 1;
    // These get their values from the server item. Zeroing them keeps a unit that is given none
    // from fighting with the last use's numbers.
    m_nMinAp = m_nMaxAp = m_nDp = 0;
    m_nMinAttackDistance = m_nMaxAttackDistance = 0;
    m_nDamageAddition = 0;
    m_fAngerRecovery = 0;
    m_fReducingDamage = 0;
    // A pooled unit that left the battle alive drops nothing of its last use.
    m_drops.clear();

    m_nLayer = item->getInt("nLayer", lv, 1);
    m_bDetectable = item->getInt("nCanBeDetected", lv, 1) != 0;
    m_bEnableOutOfScreen = item->getBool("bEnableOutOfScreen", lv, false);
    m_nAcross = item->getInt("nAcross", lv, 0);
    m_nMaterialType = item->getInt("nMaterialType", lv, 1);
    // nPriority on the item wins; without it, the name in sPriority is looked up in the shared
    // "Priority" item.
    m_nPriority = item->getInt("nPriority", lv, globalValue(item, "sPriority", "Priority"));
    m_nAwakenPercent = item->getInt("nAwakenPercent", lv, 0);
    m_uResistanceBits = item->getPowerOf2("po2ResistenceStatus", lv, 0);
    m_fTreatBonus = item->getFloat("fTreatBonus", lv, 0);
    m_fAcceptBonus = item->getFloat("fAcceptBonus", lv, 0);
    m_layoutPoint = item->getPoint("ptLayout", lv, engine::Point());
    m_nShowPriority = item->getInt("nShowPriority", lv, 1);
    m_nBlockOdds = item->getInt("nBlockOdds", lv, 0);
    m_fBlockRates = item->getFloat("fBlockRates", lv, 0);
    m_bEnableJump = item->getBool("bEnableJump", lv, true);
    m_fDodgeOdds = item->getFloat("fDodgeOdds", lv, 0);
    // -1 stands for no size given, which onInitServerConfig tests for.
    m_nNpcSize = item->getInt("nNpcSize", lv, -1);
    m_nFireAp = item->getInt("nAttackFire", lv, 0);
    m_nIceAp = item->getInt("nAttackIce", lv, 0);
    m_nThunderAp = item->getInt("nAttackThunder", lv, 0);
    m_nPiercingAp = item->getInt("nAttackPiercing", lv, 0);
    m_fAttackInterval = item->getFloat("fAttackInterval", lv, 0);
    // The base reader has already notified once, but before HP, layer and the born and detectable
    // flags were set. This second call brings the queries up to date with them.
    onQueryStateChanged();
}

// Needs onInitSpriteConfig to have run in the same use, as the size, the element attacks and the
// attack interval keep its values where the server item has no such key.
void CRVDataSprite::onInitServerConfig(CRVSpriteConfigItem* item) {
    if (!item) return;
    // Every read is at level 1, whatever m_nLevel is: the level picks values in the sprite item,
    // not here.
    auto i = [item](const char* key, int def) { return item->getInt(key, 1, def); };
    auto f = [item](const char* key, float def) { return item->getNumber(key, 1, def); };
    m_nHeroID = i("HeroID", 0);
    m_nArmyTypeID = i("ArmyTypeID", 0);
    m_nArmyBaseType = i("ArmyBaseType", 0);
    m_nNpcType = i("NpcType", 0);
    m_nNpcCamp = i("NpcCamp", 0);
    m_nNpcSize = i("NpcSize", m_nNpcSize);
    // The integer reading serves as fallback for the boolean one, so both ways of writing the key
    // are accepted.
    m_bIsCharacter = item->getBool("IsCharacter", 1, i("IsCharacter", 0) != 0);
    m_nHP = i("HP", 1);
    m_nMinAp = i("MinAp", 0);
    m_nMaxAp = i("MaxAp", 0);
    m_nDp = i("Dp", 0);
    // With nAttackFire 20 and no FireAp key the attack stays 20; with FireAp 35 it becomes 35, not
    // 55.
    m_nFireAp = i("FireAp", m_nFireAp);
    m_nIceAp = i("IceAp", m_nIceAp);
    m_nThunderAp = i("ThunderAp", m_nThunderAp);
    m_nPiercingAp = i("PiercingAp", m_nPiercingAp);
    m_nFireResistence = i("FireResistence", 0);
    m_nIceResistence = i("IceResistence", 0);
    m_nThunderResistence = i("ThunderResistence", 0);
    m_nIgniting = i("Igniting", 0);
    m_nFreezing = i("Freezing", 0);
    m_nParalysing = i("Paralysing", 0);
    m_nCriticalStrike = i("CriticalStrike", 0);
    m_fCritDamageDouble = f("CritDamageDouble", 0);
    m_fAttackInterval = f("AttackInterval", m_fAttackInterval);
    m_nMinAttackDistance = i("MinAttackDistance", 0);
    m_nMaxAttackDistance = i("MaxAttackDistance", 0);
    m_nAttackRange = i("AttackRange", 0);
    m_nAttackLocation = i("AttackLocation", 0);
    m_nLocation = i("Location", 0);
    m_nResurrectionTime = i("ResurrectionTime", 0);
    m_fGethitAwakening = f("GethitAwakening", 0);
    m_fAttackAwakening = f("AttackAwakening", 0);
    m_nDamageAddition = i("DamageAddition", 0);
    m_fGrowthFactor = f("GrowthFactor", 0);
    m_fInjuryRates = f("InjuryRates", 1);
    m_fSkillInjuryRates = f("SkillInjuryRates", 0);
    m_fSkillInjuryTimer = f("SkillInjuryTimer", 0);
    m_fAngerRecovery = f("AngerRecovery", 0);
    m_fReducingDamage = f("ReducingDamage", 0);
    m_nReboundDamage = i("ReboundDamage", 0);
    m_fReboundDamagePercent = f("ReboundDamagePercent", 0);
    m_nClosePressing = i("ClosePressing", 0);
    // Runs after both sources had their chance. A unit of NpcType 2 without a size gets 1, while a
    // hero or a unit of NpcType 5 keeps -1.
    if (m_nNpcSize == -1 && !isHero() && m_nNpcType != 5) m_nNpcSize = 1;
    onQueryStateChanged();
}

void CRVDataSprite::takeInitialRecord() {
    // Made once and then overwritten, so a reused record allocates nothing for it again. The
    // assignment below skips m_pInitial, so the copy doesn't nest further copies.
    if (!m_pInitial) m_pInitial = std::make_unique<CRVDataSprite>();
    *m_pInitial = *this;
    // The copy is for reading numbers back; it holds neither the item pointer nor the drops.
    m_pInitial->setConfigItem(nullptr);
    m_pInitial->clearDropList();
}

int CRVDataSprite::getOrgAcross() const {
    return m_pInitial ? m_pInitial->getAcross() : m_nAcross;
}

int CRVDataSprite::getMaxHP() const {
    return m_pInitial ? m_pInitial->getHP() : m_nHP;
}

float CRVDataSprite::getHP_Percent() const {
    const int max = getMaxHP();
    // HP 30 of 120 gives 0.25, and HP above the maximum gives more than 1. The test avoids
    // dividing by a maximum of 0.
    return max != 0 ? static_cast<float>(m_nHP) / static_cast<float>(max) : 1.0f;
}

// No onQueryStateChanged is needed, because HP, side, type, layer and the other values queries
// filter on aren't copied.
void CRVDataSprite::copyProperty(const CRVDataSprite& other) {
    m_nMaxAp = other.m_nMaxAp;
    m_nMinAp = other.m_nMinAp;
    m_nDp = other.m_nDp;
    m_nCriticalStrike = other.m_nCriticalStrike;
    m_fCritDamageDouble = other.m_fCritDamageDouble;
    m_nFireResistence = other.m_nFireResistence;
    m_nIceResistence = other.m_nIceResistence;
    m_nThunderResistence = other.m_nThunderResistence;
    m_nIgniting = other.m_nIgniting;
    m_nFreezing = other.m_nFreezing;
    m_nParalysing = other.m_nParalysing;
    m_fInjuryRates = other.m_fInjuryRates;
    m_fSkillInjuryRates = other.m_fSkillInjuryRates;
    m_fSkillInjuryTimer = other.m_fSkillInjuryTimer;
    m_nDamageAddition = other.m_nDamageAddition;
    m_fGrowthFactor = other.m_fGrowthFactor;
    m_nMaxAttackDistance = other.m_nMaxAttackDistance;
    // Adding makes a repeated call count again: own 10 and other 5 give 15, then 20. The values
    // above are replaced, so repeating them changes nothing.
    m_nFireAp += other.m_nFireAp;
    m_nIceAp += other.m_nIceAp;
    m_nThunderAp += other.m_nThunderAp;
    m_nPiercingAp += other.m_nPiercingAp;
}
