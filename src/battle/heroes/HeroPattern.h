#pragma once

#include "src/battle/units/QueryFactor.h"

#include "engine/base/Geometry.h"

#include <optional>
#include <string>

namespace engine {
class Node;
}

class CRVSpriteFight;
class CRVSpriteFightParam;
class CRVSpriteTargetList;
class CRVTimeLimitHenshin;
class Lua_ArmSprite;
class lua_CRVSpriteAI;

// What every hero class of this library shares: the named heroes' attack,
// wake, weapon, brain and unit classes derive from the attack classes of
// the skills (CRVSpriteFightAI, CRVSpriteFightHeavy, ...) and the unit and
// brain classes of the units (lua_CRVSpriteRole, CRVSpriteHero,
// CRVSpriteHeroKnight, CRVSpriteBrainSimply, CRVSpriteBrainHero), are
// created by class name when a configuration item names them ("sClass"),
// and change behaviour only by overriding their bases' virtual operations
// and tree builders. Every chance roll draws from the battle generator,
// every full-screen query goes through the guarded query below and every
// effect is a plugin from the pool.
//
// How to add a hero:
// 1. One header and one source file per hero, named after its main class
//    (CRVSpriteRoleQuessaly.h holds CRVSpriteRoleQuessaly,
//    CRVSpriteWakeQuessaly and CRVSpriteBrainQuessaly). Each class carries
//    VEK2_DYNAMIC_CLASS(Class); a unit class copies itself through
//    copyRoleAs<Class> in copyWithZone.
// 2. In HeroClassList.inc, at the end of the hero's group: the include of
//    its header, then one line per class, VEK2_HERO_MODULE for attacks,
//    wakes and brains, VEK2_HERO_UNIT for units. Nothing else registers a
//    hero class; tests/shell/WiringTest.cpp lists every class name in
//    installation order (the heroes after the armies').
// 3. Keys are read once in setConfig at level 1, typed by prefix, with a
//    default. Timed effects are tagged actions on the host (or the battle
//    field) that interrupt and reset stop by tag. Units and plugins kept
//    across frames are held with their identity (HeldUnit, HeroKeptPlugin)
//    and let go in reset, interrupt, onExit and the destructor; counts
//    about other units are kept per instance by unit id and cleared in
//    reset. Observers are added in recover and removed in reset.
// 4. A test battle per hero in tests/battle/heroes/ (HeroesBattleFixture.h)
//    runs its wake and attacks end to end and gives the hero back to the
//    pool.

// Where a hero operation runs, for the assert line of a failed check.
struct HeroSite {
    const char* file;
    const char* operation;
    int line;
};
#define VEK2_HERO_SITE                                                                                       \
    HeroSite {                                                                                               \
        __FILE__, __func__, __LINE__                                                                         \
    }

// The units of the host's own side whose "nType" has bit 1 (type mask 1,
// layer mask 3, the host's side): the allies a hero heals or buffs.
QueryFactor heroAllyFilter(const lua_CRVSpriteAI* host);

// Whether the battle map lives; when it does not, the assert line of the
// site ("<operation> ! no battle map") is logged.
bool heroHasBattleMap(const HeroSite& site);

// A pooled list of the units that pass the filter (the host's eye filter
// when null) within the full screen around the host's position in map
// space. Without a battle map: the assert line of the site and null. Null
// too without a host or a filter.
CRVSpriteTargetList* heroQueryFullScreen(lua_CRVSpriteAI* host, const QueryFactor* filter,
                                         const HeroSite& site);

// A chance roll: odds p succeed on a draw of the battle generator when
// p > draw / 32767. The first form decides for a given draw; the second
// draws once.
bool heroRollSucceeds(float odds, int draw);
bool heroRoll(float odds);
// A whole number in 0 .. n-1 from one draw (draw modulo n); 0 for n below 1
// (nothing drawn).
int heroRandBelow(int n);

// A unit of the list drawn from the battle generator (draw modulo the
// count); null, with nothing drawn, for an empty or missing list.
lua_CRVSpriteAI* heroDrawFromList(CRVSpriteTargetList* list);

// Multiplies a weapon's x and y scale by the factors (nothing for null).
void heroScaleWeapon(lua_CRVSpriteAI* weapon, const engine::Point& factors);

// How a hero adds a plugin.
struct HeroPluginOptions {
    // The plugin's life time in seconds (negative: it never ends); the
    // plugin's own when not given.
    std::optional<float> lifeTime;
    // Scaled by 1 / this unit's scale, so that it keeps its drawn size on a
    // scaled unit.
    const lua_CRVSpriteAI* scaleAgainst = nullptr;
    // The level the plugin is added at.
    int level = 0;
};

// The plugin of that configuration name from the pool (at level 0 unless
// the options say otherwise), cast by the host with the second unit and the
// target (its "nTargetType" picks the unit it lands on); null when refused,
// and then nothing else is done.
Lua_ArmSprite* heroAddPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI* second,
                             lua_CRVSpriteAI* target, const HeroPluginOptions& options = {});

// Puts a placed plugin (or any node) at a point of the battle map's space,
// whatever node it was placed in; without a map or a parent the point is
// taken as it is.
void heroPlaceInMap(engine::Node* node, const engine::Point& mapPoint);

// Ends a running transformation at once: every transition still to come
// fires, even where a callback pauses it on the way (a waiting cancel phase
// is let go). A transformation that does not run is left as it is.
void heroFinishHenshin(CRVTimeLimitHenshin* henshin);

// The ally a cure goes to: the hero of lowest HP ratio, else the unit of
// lowest HP ratio (an earlier one keeps a tie); null for none.
lua_CRVSpriteAI* heroWeakestAlly(const CRVSpriteTargetList* allies);

// A cure of the ally by the attack's whole power: the hit record the fight
// fills for it with both attack powers negated, a heal that is no damaging
// hit.
void heroFillCure(CRVSpriteFight& fight, lua_CRVSpriteAI* ally, CRVSpriteFightParam& cure);

// A self-heal of an attack, with the odds (one roll): the host's heal by
// the ratio of its base HP, attacker and target the host, damage bonus 1.
// False (the record untouched) when the roll fails or there is no host.
bool heroRollSelfHeal(lua_CRVSpriteAI* host, float odds, float ratio, CRVSpriteFightParam& heal);

// While it lives, hits the target takes give it no fury ("GethitAwakening"
// 0); the value comes back when it goes.
class HeroFuryFreeHit {
public:
    explicit HeroFuryFreeHit(lua_CRVSpriteAI* target);
    ~HeroFuryFreeHit();
    HeroFuryFreeHit(const HeroFuryFreeHit&) = delete;
    HeroFuryFreeHit& operator=(const HeroFuryFreeHit&) = delete;

private:
    lua_CRVSpriteAI* m_pTarget; // retained
    float m_fFury = 0;
};
