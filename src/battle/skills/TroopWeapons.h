#pragma once

#include "engine/base/Geometry.h"

#include <functional>

namespace engine {
class Node;
}
class lua_CRVSpriteAI;

// What the troop attacks do with the weapons and summons they make.

// The tag of the timed actions a troop attack runs on its host or on
// itself; a reset or an interrupt stops them.
constexpr int kTroopActionTag = 3000;

// Puts a weapon an attack made into the battle: active, on the map, and
// rebel when its host is (when asked). False for no weapon (the attack's
// createWeapon logged why).
bool launchWeapon(lua_CRVSpriteAI* weapon, lua_CRVSpriteAI* host, bool rebelAsHost);

// The weapon's thrown attack lands at the point; false (logged) for a
// weapon whose attack is no throw.
bool throwWeaponAt(lua_CRVSpriteAI* weapon, const engine::Point& point, const char* caller);

// The callback on the node after the delay, as an action of the tag.
void runAfter(engine::Node* node, float delay, std::function<void()> callback);
