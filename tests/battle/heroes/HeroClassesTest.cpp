// Every hero class of the groups below is made by its class name from
// configuration: unit classes from the unit pool, attacks,
// wakes and brains as the modules their items name.
#include "HeroesBattleFixture.h"

#include "src/battle/units/CRVSpriteModuleFactory.h"

#include <sstream>

namespace engine::test {

namespace {

enum class Kind { Unit, Module };

struct HeroClass {
    const char* name;
    Kind kind;
};

const HeroClass kClasses[] = {
    {"CRVSpriteRoleQuessaly", Kind::Unit},
    {"CRVSpriteWakeQuessaly", Kind::Module},
    {"CRVSpriteBrainQuessaly", Kind::Module},
    {"CRVSpriteRoleSavrenne", Kind::Unit},
    {"CRVSpriteFightSavrenne", Kind::Module},
    {"CRVSpriteRoleKastrel", Kind::Unit},
    {"CRVSpriteRoleKastrelEvil", Kind::Unit},
    {"CRVSpriteFightKastrel", Kind::Module},
    {"CRVSpriteFightKastrelEvil", Kind::Module},
    {"CRVSpriteRoleSkarvolt", Kind::Unit},
    {"CRVSpriteFightSkarvolt", Kind::Module},
    {"CRVSpriteFightSkarvoltWake", Kind::Module},
    {"CRVSpriteRoleEldwyck", Kind::Unit},
    {"CRVSpriteFightEldwyck", Kind::Module},
    {"CRVSpriteFightEldwyckWake", Kind::Module},

    // Combo heroes and the moon wake
    {"CRVSpriteFightOrrimund", Kind::Module},
    {"CRVSpriteFightOrrimundEvil", Kind::Module},
    {"CRVSpriteFightOrrimundWake", Kind::Module},
    {"CRVSpriteFightOrrimundEvilWake", Kind::Module},
    {"CRVSpriteHeroSelvanoraFight", Kind::Module},
    {"CRVSpriteHeroSelvanoraWake", Kind::Module},
    {"CRVSpriteFightSelvanoraWeapon01", Kind::Module},
    {"CRVSpriteFightSelvanoraWeapon02", Kind::Module},
    {"CRVSpriteFightSelvanoraWeaponWake", Kind::Module},
    {"CRVSpriteFightBrondask", Kind::Module},
    {"CRVSpriteFightBrondaskWake", Kind::Module},
};

// One item per class, named after it with "_item": a unit on the hero's
// armature, or a module item.
std::string itemsOf() {
    std::ostringstream json;
    json << R"({"g":{"host":{"sCustomArm":"hero","nType":1})";
    for (const HeroClass& c : kClasses) {
        json << ",\"" << c.name << "_item\":{\"sClass\":\"" << c.name << "\"";
        if (c.kind == Kind::Unit) json << R"(,"sCustomArm":"hero","nType":1)";
        json << "}";
    }
    json << "}}";
    return json.str();
}

const DynamicClassEntry* entryOf(const std::string& name) {
    for (const DynamicClassEntry& entry : battleHeroesSubsystem().dynamicClasses)
        if (name == entry.name) return &entry;
    return nullptr;
}

class HeroClassesTest : public HeroesBattleTest {};

TEST_F(HeroClassesTest, EachClassIsMadeByItsNameFromConfiguration) {
    loadUnits(itemsOf());
    lua_CRVSpriteAI* host = place("host", 500, 100, 1);
    ASSERT_NE(host, nullptr);
    for (const HeroClass& c : kClasses) {
        const DynamicClassEntry* entry = entryOf(c.name);
        ASSERT_NE(entry, nullptr) << c.name << " is registered";
        const std::string item = std::string(c.name) + "_item";
        void* made = nullptr;
        if (c.kind == Kind::Unit) {
            made = CRVSpriteCatch::share()->getSprite(item, "", 1, true);
        } else {
            made = createModule<CRVSpriteModule>(host, item);
        }
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(entry->isExactClass(made)) << c.name << " made as another class";
    }
}

} // namespace

} // namespace engine::test
