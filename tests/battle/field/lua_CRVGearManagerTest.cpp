// Gear and appearance: the parts a gear item applies, appearance entries and
// their texture shorthands, level appearances and the equipment armatures.
#include "src/battle/field/lua_CRVGearManager.h"
#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVGearUnit.h"
#include "src/battle/field/lua_CRVAppearanceManager.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "Helm" names seven parts, of which p_missing has no item and p_other has the type 9, so five can
// be applied. "Solo" lists no parts and carries the fields of one itself. "knight_lv2" is the
// appearance of the armature "knight" at level 2.
const char* const kGears = R"({"g":{
    "Helm":{"sType":"Head","lsParts":["p_tex","p_arm","p_missing","p_par","p_prop","p_throw","p_other"]},
    "p_tex":{"nPartsType":1,"sBone":"Head","sTextureName":"helm_iron"},
    "p_arm":{"nPartsType":2,"sBone":"Back","sArmtureName":"Cape"},
    "p_par":{"nPartsType":3,"sBone":"Hand","sParticlePlist":"sparks.plist"},
    "p_prop":{"nPartsType":4,"sPropertyName":"Plume"},
    "p_throw":{"nPartsType":5,"lsThrowWeaponType":["Arrow","Stone"],"Arrow":"onArrow","Stone":"onStone"},
    "p_other":{"nPartsType":9,"sBone":"Head","sTextureName":"never"},
    "Solo":{"sType":"Weapon","nPartsType":1,"sBone":"Hand","sTextureName":"sword"},
    "knight_lv2":{"lsGears":["Solo","Helmet_Head_Hide","Helmet_Head_Red","Helmet_Head","Single","a_b_c_d"]}
}})";

// A unit that writes down what it is dressed with.
class RecordingUnit : public CRVGearUnit {
public:
    // Every kind of call ends up in the same list as one line of text, so a test can check the
    // order across the kinds.
    void dressTexture(const std::string& bone, const std::string& texture) override {
        calls.push_back("texture " + bone + " " + texture);
    }
    void dressArmature(const std::string& bone, const std::string& armature) override {
        calls.push_back("armature " + bone + " " + armature);
    }
    void dressParticle(const std::string& bone, const std::string& plist) override {
        calls.push_back("particle " + bone + " " + plist);
    }
    void dressProperty(const std::string& type, const std::string& prop) override {
        calls.push_back("property " + type + " " + prop);
    }
    // A std::map is walked in the order of its keys, so Arrow comes before Stone whatever order
    // the item has.
    void dressThrowWeapons(const std::map<std::string, std::string>& callbacks) override {
        std::string text = "throw";
        for (const auto& [name, callback] : callbacks)
            text += " " + name + "=" + callback;
        calls.push_back(text);
    }
    // The level appearance is looked up by this name, so a test chooses the item by changing the
    // member.
    const std::string& getGearArmatureName() const override { return armature; }

    std::string armature = "knight";
    std::vector<std::string> calls;
};

// Notes the names it is asked to load and loads nothing, so the tests need no armature files.
class RecordingResources : public CRVBattleUnitServices {
public:
    void loadArmatureResource(const std::string& name) override { loaded.push_back(name); }
    std::vector<std::string> loaded;
};

class GearManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services must be in place before a test first calls share() on the gear manager,
        // because that call loads the equipment armatures through them.
        CRVBattleUnitServices::install(&m_resources);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kGears, 7, 2), 1);
    }
    void TearDown() override {
        // Purging gives each test a new manager, without which the loading at the first share()
        // would be seen in one test alone. The services are taken out last, before m_resources, to
        // which they point, is destroyed.
        lua_CRVGearManager::purge();
        lua_CRVAppearanceManager::purge();
        CRVSpriteConfigManager::purge();
        CRVBattleUnitServices::install(nullptr);
    }
    RecordingResources m_resources;
    RecordingUnit m_unit;
};

// The property part has no bone and is applied under "Head", the sType of the gear that lists it.
// The missing part and the one of unknown type are skipped, and the parts after them are still
// applied.
TEST_F(GearManagerTest, AGearAppliesEachOfItsPartsInOrder) {
    lua_CRVGearManager::share()->setGear(&m_unit, "Helm");
    EXPECT_EQ(m_unit.calls, (std::vector<std::string>{"texture Head helm_iron", "armature Back Cape",
                                                      "particle Hand sparks.plist", "property Head Plume",
                                                      "throw Arrow=onArrow Stone=onStone"}));
    m_unit.calls.clear();
    // A gear named twice is applied twice; there is no check for repeats.
    lua_CRVGearManager::share()->setGears(&m_unit, {"Solo", "Nothing", "Solo"});
    EXPECT_EQ(m_unit.calls, (std::vector<std::string>{"texture Hand sword", "texture Hand sword"}))
        << "a gear without parts is its own part; a missing gear changes nothing";
}

TEST_F(GearManagerTest, TheFirstShareLoadsTheFiveEquipmentArmaturesOnce) {
    lua_CRVGearManager::share();
    lua_CRVGearManager::share();
    // Five names and not ten: the second share() loads nothing.
    EXPECT_EQ(m_resources.loaded,
              (std::vector<std::string>{"EquipGong", "EquipJian", "EquipQiang", "EquipQin", "EquipZhang"}));
}

// A name that is no gear is split at its underscores: Helmet_Head_Red gives the bone Head and the
// texture Helmet_res-Head_Red. Without a third part the bone takes its place, and Hide stands for
// a fixed picture. The real gear "Solo" is applied as a gear.
TEST_F(GearManagerTest, AppearancesDressWithGearsAndTextureShorthands) {
    lua_CRVAppearanceManager::share()->setLevelAppearance(&m_unit, 2);
    EXPECT_EQ(m_unit.calls, (std::vector<std::string>{
                                "texture Hand sword",               // the gear "Solo"
                                "texture Head Helmet_res-44",       // Helmet_Head_Hide
                                "texture Head Helmet_res-Head_Red", // Helmet_Head_Red
                                "texture Head Helmet_res-Head",     // Helmet_Head
                                "texture b a_res-b_c_d",            // the third part runs to the end
                            }))
        << "a single word that names no gear does nothing";
    m_unit.calls.clear();
    // The armature has no item for level 3, and no item is called "nothing"; both calls leave the
    // unit as it was.
    lua_CRVAppearanceManager::share()->setLevelAppearance(&m_unit, 3);
    lua_CRVAppearanceManager::share()->setCustomAppearance(&m_unit, "nothing");
    EXPECT_TRUE(m_unit.calls.empty());
}

// The item name has 84 characters and the shorthand 75, so a short fixed buffer would cut them:
// the item would not be found, or the texture name would come out wrong.
TEST_F(GearManagerTest, LongNamesAreNotCut) {
    m_unit.armature = std::string(80, 'k');
    const std::string name = m_unit.armature + "_lv1";
    const std::string json =
        R"({"g":{")" + name + R"(":{"lsGears":[")" + std::string(70, 'h') + R"(_Head"]}}})";
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(json.c_str(), 7, 2), 1);
    lua_CRVAppearanceManager::share()->setLevelAppearance(&m_unit, 1);
    EXPECT_EQ(m_unit.calls, (std::vector<std::string>{"texture Head " + std::string(70, 'h') + "_res-Head"}));
}

} // namespace
