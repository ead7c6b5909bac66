#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

class CRVDataPlug;
class Lua_ArmSprite;
class lua_CRVSpriteAI;

// What one effect of a configured plugin acts with: the plugin's own
// armature and record (its item, level and plug-in bone index), the unit
// it acts on and the unit that cast it. The plugin holds both units for
// the duration of the call; an effect keeps neither.
struct CRVPluginEffectContext {
    Lua_ArmSprite* plugin = nullptr;
    const CRVDataPlug* record = nullptr;
    lua_CRVSpriteAI* target = nullptr;
    lua_CRVSpriteAI* host = nullptr;
};

// The small effects that configured plugins run when they enter, exit,
// tick their unit time or check their precondition, each with the value
// its key holds. Every effect on the target does nothing without one.
// Percent effects are taken on the unit's base record (the one kept when
// it was configured), so that effects do not compound.
class CRVPluginEffects {
public:
    // --- preconditions: true stops the run ---
    static bool npcSizeDiffers(const CRVPluginEffectContext& c, int size);
    static bool closePressingDiffers(const CRVPluginEffectContext& c, int mode);

    // --- plugins, wake and resistances ---
    // A living target loses every plugin of each name, each running its
    // exit.
    static void cleanPlugins(const CRVPluginEffectContext& c, const std::vector<std::string>& names);
    static void enableWake(const CRVPluginEffectContext& c, bool enable);
    static void setFireResistence(const CRVPluginEffectContext& c, int value);
    static void setIceResistence(const CRVPluginEffectContext& c, int value);
    static void setThunderResistence(const CRVPluginEffectContext& c, int value);
    static void addResistenceBits(const CRVPluginEffectContext& c, uint32_t bits);
    // n > 0 adds the resistance to kind n, n < 0 takes back kind -n.
    static void setResistenceStatus(const CRVPluginEffectContext& c, int kind);
    static void resistenceRepelAndJacked(const CRVPluginEffectContext& c, bool resist);

    // --- attack and defence numbers ---
    static void addCriticalOdds(const CRVPluginEffectContext& c, int odds);
    static void addAttackInterval(const CRVPluginEffectContext& c, float seconds);
    static void setIgnoreDefence(const CRVPluginEffectContext& c, int value);
    static void addTreatBonus(const CRVPluginEffectContext& c, float bonus);
    static void addDriveWakeBits(const CRVPluginEffectContext& c, uint32_t bits);
    static void setBlockOdds(const CRVPluginEffectContext& c, int odds);
    static void setBlockRates(const CRVPluginEffectContext& c, float rates);
    static void addActionSpeed(const CRVPluginEffectContext& c, float factor);
    static void addMoveSpeed(const CRVPluginEffectContext& c, float factor);
    static void setAcceptBonus(const CRVPluginEffectContext& c, float bonus);
    static void addAwakenPercent(const CRVPluginEffectContext& c, int percent);
    static void subAwakenPercent(const CRVPluginEffectContext& c, int percent);
    static void addDefPercent(const CRVPluginEffectContext& c, float percent);
    static void subDefPercent(const CRVPluginEffectContext& c, float percent);
    static void addApPercent(const CRVPluginEffectContext& c, float percent);
    static void subApPercent(const CRVPluginEffectContext& c, float percent);
    // The base HP and the current HP grow by the same share of the base.
    static void addOrgHpPercent(const CRVPluginEffectContext& c, float percent);
    // Keys kept for configurations that still name them.
    static void noEffect(const CRVPluginEffectContext&, int) {}
    static void noEffect(const CRVPluginEffectContext&, float) {}
    // Written, never read: the last value of each of the two settings.
    static void storeAddHarmPercent(const CRVPluginEffectContext& c, int percent);
    static void storeActionCondition(const CRVPluginEffectContext& c, int condition);
    static int getAddHarmPercent() { return s_nAddHarmPercent; }
    static int getActionCondition() { return s_nActionCondition; }
    // Both back to 0, with the battle's plugins.
    static void resetStoredValues();

    // --- statuses, HP and fury ---
    // n > 0: status n by the host, by the chance and time of the plugin's
    // item; n < 0: status -n of the host stops.
    static void additionStatus(const CRVPluginEffectContext& c, int kind);
    static void poisoningByPercent(const CRVPluginEffectContext& c, float share);
    static void subHpByApPercent(const CRVPluginEffectContext& c, float share);
    static void addIgnitingPointAround(const CRVPluginEffectContext& c, int points);
    static void changeWakeFury(const CRVPluginEffectContext& c, float fury);
    static void setCanGetWakeFury(const CRVPluginEffectContext& c, bool can);
    static void setPause(const CRVPluginEffectContext& c, bool pause);
    static void setColor(const CRVPluginEffectContext& c, const engine::Color3B& color);
    static void setTargetParticle(const CRVPluginEffectContext& c, bool run);

    // --- particles and the plugin's own node ---
    static void addParticle(const CRVPluginEffectContext& c, const std::string& file);
    static void removeParticle(const CRVPluginEffectContext& c, const std::string& file);
    static void addSurroundParticle(const CRVPluginEffectContext& c, const std::string& file);
    static void removeSurroundParticle(const CRVPluginEffectContext& c, const std::string& file);
    static void cleanBoneAllChildren(const CRVPluginEffectContext& c, const std::vector<std::string>& bones);
    static void moveToArmyWhenDisappear(const CRVPluginEffectContext& c, const engine::Point& value);

    // The plug-in bone of a surround particle's twin.
    static constexpr int kSurroundPlugIn = 10;

private:
    static int s_nAddHarmPercent;
    static int s_nActionCondition;
};
