/*
 * Puts a drop node for a unit on the shared battle map and starts its throw, doing nothing when
 * there is no unit or no map.
 */
#include "src/ui/UiDropMaker.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/ui/CRVDropThing.h"

#include "engine/base/Assert.h"

#include <string>

void UiDropMaker::createDropThing(lua_CRVSpriteAI* unit, const std::string& icon, const CRVDropProperty& drop,
                                  float delay) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!unit || !map) return;
    CRVDropThing* thing = CRVDropThing::createWithSpriteFrameName(icon, drop);
    if (!thing) {
        // The icon goes into the message to show which frame failed; the return keeps a null node
        // from being placed if the assertion lets execution go on.
        ENGINE_ASSERT(false, ("createDropThing ! " + icon).c_str());
        return;
    }
    const engine::Rect box = unit->getCollisionRect(map, 0);
    thing->setPosition(engine::Point(box.getMidX(), box.getMidY()));
    map->addChild(thing, kDropZOrder);
    thing->drop(delay);
}

UiDropMaker* UiDropMaker::shared() {
    static UiDropMaker maker;
    return &maker;
}
