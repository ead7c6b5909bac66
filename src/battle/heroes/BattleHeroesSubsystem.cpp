/*
 * Registers the hero classes with three registries from a single list. The list file is included
 * again and again with its two macros redefined, so each pass yields another table: class names,
 * modules or pool units. The description hands out the first table directly and reaches the other
 * two through the install and remove functions.
 */
#include "src/battle/heroes/BattleHeroesSubsystem.h"

#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"

#include <vector>

// The hero headers, through the list (see HeroClassList.inc).
#define VEK2_HERO_MODULE(ClassName)
// With both macros empty, this pass produces no rows.
#define VEK2_HERO_UNIT(ClassName)
#include "src/battle/heroes/HeroClassList.inc"
#undef VEK2_HERO_MODULE
#undef VEK2_HERO_UNIT

namespace {

// Every hero class is made by its class name.
const std::vector<DynamicClassEntry>& heroClasses() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<DynamicClassEntry> rows = {
#define VEK2_HERO_MODULE(ClassName) VEK2_DYNAMIC_CLASS_ENTRY(ClassName),
#define VEK2_HERO_UNIT(ClassName) VEK2_DYNAMIC_CLASS_ENTRY(ClassName),
#include "src/battle/heroes/HeroClassList.inc"
#undef VEK2_HERO_MODULE
#undef VEK2_HERO_UNIT
    };
    return rows;
}

// Attacks, wakes and brains are the modules configuration items name.
const std::vector<CRVSpriteModuleClasses::Row>& heroModuleClasses() {
    static const std::vector<CRVSpriteModuleClasses::Row> rows = {
#define VEK2_HERO_MODULE(ClassName) VEK2_MODULE_CLASS_ROW(ClassName),
#define VEK2_HERO_UNIT(ClassName)
#include "src/battle/heroes/HeroClassList.inc"
#undef VEK2_HERO_MODULE
#undef VEK2_HERO_UNIT
    };
    return rows;
}

// Hero units come from the unit pool.
const std::vector<CRVSpriteCatchClasses::Row>& heroPoolClasses() {
    static const std::vector<CRVSpriteCatchClasses::Row> rows = {
#define VEK2_HERO_MODULE(ClassName)
#define VEK2_HERO_UNIT(ClassName) VEK2_POOL_CLASS_ROW(ClassName),
#include "src/battle/heroes/HeroClassList.inc"
#undef VEK2_HERO_MODULE
#undef VEK2_HERO_UNIT
    };
    return rows;
}

// Adding and removing pass the same static tables, so a class added to the list is covered by
// both.
void installServices() {
    CRVSpriteModuleClasses::add(heroModuleClasses());
    CRVSpriteCatchClasses::add(heroPoolClasses());
}

// Undoes installServices in reverse order.
void removeServices() {
    CRVSpriteCatchClasses::remove(heroPoolClasses());
    CRVSpriteModuleClasses::remove(heroModuleClasses());
}

} // namespace

const SubsystemDescription& battleHeroesSubsystem() {
    static const SubsystemDescription description = {
        .number = 7,
        .name = "heroes and bosses",
        .steps = {},
        .purges = {},
        .dynamicClasses = heroClasses(),
        .installServices = &installServices,
        .removeServices = &removeServices,
    };
    return description;
}
