/*
 * Wraps engine actions and battle map conversions in one-call helpers that keep no state and,
 * where they need the map, look it up afresh on each call.
 */
#include "src/battle/heroes/HeroTimedSteps.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/CRVTMXTiledMap.h"

engine::Action* heroTagged(engine::Action* action, int tag) {
    if (action) action->setTag(tag);
    return action;
}

engine::FiniteTimeAction* heroAfter(float seconds, std::function<void()> call) {
    // The sequence runs its parts in order, so the call fires once the delay has elapsed.
    return engine::Sequence::create(
        {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(call))});
}

engine::Point heroWindowToMap(const engine::Point& point) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->convertToNodeSpace(point) : point;
}

float heroTileWidth() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize().width : 0;
}
