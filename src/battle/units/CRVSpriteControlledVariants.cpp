/*
 * Adapts the control module to three sorts of unit by overriding a few of its status routines.
 * Heroes replace the jump with a sequence that has more animation steps. The counter variant lets
 * the base routine start the displacement and then strikes the source of the status. Buildings let
 * a single status kind through and add plugins from their configuration after the base hit
 * reaction.
 */
#include "src/battle/units/CRVSpriteControlledVariants.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Assert.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;

namespace {} // namespace

// --- heroes ---

void CRVSpriteControlledHero::jump(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = unitFor(status);
    if (!unit) return;
    stopMove();
    const JumpShape jump = jumpShape();
    const bool dust = jump.dust;
    // As in the base jump, the descent equals both climbs together, so the hero lands at its
    // starting height. Rise and fall each have an action that plays beside the movement, so no
    // picture is frozen on the way down. The kDown action starts only after the descent is over.
    runControlAction(engine::Sequence::create({
        engine::DelayTime::create(static_cast<float>(BF_rand() % 21) * 0.01f),
        playAction(kJump),
        engine::DelayTime::create(jump.prepare),
        call([this, unit, dust]() { dust ? unitAddJumpEffect(true, -1) : unit->startInAir(); }),
        engine::Spawn::create(
            {playAction(kRise),
             engine::EaseIn::create(engine::MoveBy::create(jump.climb, Point(0, jump.rise)), 1)}),
        playAction(kHang),
        engine::EaseIn::create(engine::MoveBy::create(jump.hang, Point(0, jump.top)), 1),
        engine::Spawn::create(
            {playAction(kFallDown),
             engine::EaseIn::create(engine::MoveBy::create(jump.climb, Point(0, -(jump.rise + jump.top))),
                                    1)}),
        playAction(kDown),
        call([this, unit, dust]() { dust ? unitAddJumpEffect(false, -1) : unit->endInAir(); }),
        engine::DelayTime::create(0.5f),
        playAction(kStandby),
        stopStep(status),
    }));
}

// --- repel counter ---

void CRVSpriteControlledRepelCounter::repel(CRVStateShip* status) {
    // The base call must come first: it sets the hit action, which would otherwise replace the
    // counter action. The flight it starts goes on while the unit strikes back.
    CRVSpriteControlled::repel(status);
    if (status) counter(status->getLiveSrc());
}

void CRVSpriteControlledRepelCounter::jacked(CRVStateShip* status) {
    CRVSpriteControlled::jacked(status);
    if (status) counter(status->getLiveSrc());
}

// Strikes with this unit's own attack values. Without a live source it does nothing, and the
// displacement runs as usual.
void CRVSpriteControlledRepelCounter::counter(lua_CRVSpriteAI* src) {
    lua_CRVSpriteAI* unit = getUnit();
    if (!src || !unit) return;
    unit->changeAction(kCounter);
    unitHit(src, unit, 0, true);
}

// --- buildings ---

bool CRVSpriteControlledBuild::statusControl(int kind, CRVStatusParam* request) {
    // Any kind other than Injured is refused before the base class sees it, so a building starts
    // no jump, repel or fall by this path.
    return kind == status_kind::Injured && CRVSpriteControlled::statusControl(kind, request);
}

void CRVSpriteControlledBuild::injured(CRVStateShip* status) {
    CRVSpriteControlled::injured(status);
    addPlugins("lsHitPlugins", false);
    addPlugins("lsHitPlugins_Rand", true);
}

// Adds either all plugins named under the key or one drawn from them. A missing unit,
// configuration or list ends it quietly.
void CRVSpriteControlledBuild::addPlugins(const char* key, bool oneAtRandom) {
    lua_CRVSpriteAI* unit = getUnit();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit || !item) return;
    const std::vector<std::string> names = item->getListString(key, 1, {});
    if (names.empty()) return;
    // The place is drawn once, from index 1 or 2, in the parent's coordinates, and is shared by
    // all plugins of this call.
    const Point position = unit->getPlugInPositionInNode(BF_rand() % 2 + 1, unit->getParent());
    std::vector<std::string> chosen;
    if (oneAtRandom)
        chosen.push_back(names[static_cast<std::size_t>(BF_rand()) % names.size()]);
    else
        chosen = names;
    CRVUnitPluginServices* plugins = CRVUnitPluginServices::shared();
    for (const std::string& name : chosen) {
        // Empty names in the list are skipped, so a random draw that hits one adds nothing.
        if (name.empty()) continue;
        if (Lua_ArmSprite* plugin = unit->addPlugin(unit, nullptr, unit, name))
            plugins->placePluginAround(plugin, position);
    }
}
