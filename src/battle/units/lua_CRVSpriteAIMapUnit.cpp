/*
 * Gives the battle field one keyed way to read and change a unit's numbers, so a caller needs no
 * accessor for each. A read goes from the key to the matching getter, and a write to the matching
 * setter, though fewer keys can be written than read. The remaining calls answer what kind of hero
 * the unit is, which role owns it and where a plug-in node sits.
 */
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteHero.h"
#include "src/battle/units/CRVSpriteHeroKnight.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include "engine/armature/Bone.h"

// What the battle field's services read and change of a unit, as values of
// its data record.

int lua_CRVSpriteAI::getUnitValue(Value value) const {
    switch (value) {
    case Value::FireAp:
        return getFireAp();
    case Value::IceAp:
        return getIceAp();
    case Value::ThunderAp:
        return getThunderAp();
    case Value::MinAp:
        return getMinAp();
    case Value::MaxAp:
        return getMaxAp();
    case Value::Igniting:
        return getIgniting();
    case Value::FireResistence:
        return getFireResistence();
    case Value::HeroID:
        return getHeroID();
    case Value::ArmyTypeID:
        return getArmyTypeID();
    case Value::NpcType:
        return getNpcType();
    case Value::GroupMemberId:
        // This key reads the spawn group's ID, and BaseHP below reads the maximum HP, not the
        // current one.
        return getSpawnGroupId();
    case Value::BaseHP:
        return getMaxHP();
    }
    // A value outside the listed keys reads as 0.
    return 0;
}

void lua_CRVSpriteAI::setUnitValue(Value value, int number) {
    switch (value) {
    case Value::FireAp:
        setFireAp(number);
        break;
    case Value::IceAp:
        setIceAp(number);
        break;
    case Value::ThunderAp:
        setThunderAp(number);
        break;
    case Value::MinAp:
        setMinAp(number);
        break;
    case Value::MaxAp:
        setMaxAp(number);
        break;
    case Value::Igniting:
        setIgniting(number);
        break;
    case Value::FireResistence:
        setFireResistence(number);
        break;
    default:
        break; // identities and the base HP are read only
    }
}

int lua_CRVSpriteAI::getHeroKind() const {
    // The knight is tested first: an object that matches both classes must give 2, and the other
    // order would give 1.
    if (dynamic_cast<const CRVSpriteHeroKnight*>(this)) return 2;
    return dynamic_cast<const CRVSpriteHero*>(this) ? 1 : 0;
}

CRVMapUnit* lua_CRVSpriteAI::getOwningRole() {
    return getRole(this);
}

engine::Node* lua_CRVSpriteAI::getPlugInNode(int id) {
    return getPlugIn(id);
}
