// The demo battle's HUD extras, as a player meets them: the two potion
// cards of the HUD's scene file, dragged by injected touches onto the
// field, where the shield and the soul link act on the player's units
// while the cards cool down.

#include "src/battle/army/lua_CRVArmy.h"
#include "src/battle/field/CRVDamageCalculation.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVPotionManager.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/ui/lua_RVMagicSprite.h"
#include "tests/host/ShellSession.h"

#include "engine/base/Object.h"
#include "engine/label/LabelProtocol.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1366, kHeight = 768;
constexpr double kFrame = 1.0 / 60;

void frames(int n) {
    shell_test::frames(n, kFrame);
}
void seconds(double s) {
    frames(static_cast<int>(s / kFrame + 0.5));
}

lua_CRVArmy* playerArmy() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return field ? dynamic_cast<lua_CRVArmy*>(field->getArmy()) : nullptr;
}

std::vector<lua_CRVSpriteRole*> playerUnits() {
    std::vector<lua_CRVSpriteRole*> units;
    CRVGangUp::UnitList all;
    if (lua_CRVArmy* army = playerArmy()) army->getAllUnits(all);
    for (CRVMapUnit* unit : all)
        if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
            role && role->getValid() && role->getHP() > 0)
            units.push_back(role);
    return units;
}

bool wears(lua_CRVSpriteRole* unit, const char* plugin) {
    CRVPluginManager* plugins = CRVPluginManager::existing();
    return plugins && plugins->getPluginInTarget(plugin, unit, PluginSelector::any()) != nullptr;
}

// The live plugin of that name among the node's children, or null.
CRVPlugin* pluginIn(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren())
        if (auto* plugin = dynamic_cast<CRVPlugin*>(child); plugin && plugin->getName() == name)
            return plugin;
    return nullptr;
}

lua_RVMagicSprite* cardOfKind(int kind) {
    for (lua_RVMagicSprite* card : lua_RVMagicSprite::cards())
        if (card->getPotionType() == kind) return card;
    return nullptr;
}

// A node's centre on the screen, in the view's coordinates (y from the top).
engine::Point viewPointOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Point at = node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    return engine::Point(at.x, kHeight - at.y);
}

// The screen x of the unit's feet.
float screenXOf(lua_CRVSpriteAI* unit) {
    return unit->getParent()->convertToWorldSpace(unit->getPosition()).x;
}

// A blow of 50 through the unit's own hit pipeline, as an enemy's blade
// would strike it (a dodged blow is struck again); the HP it cost, or -1.
int blow(lua_CRVSpriteRole* unit) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        CRVSpriteFightParam hit;
        hit.m_nMinAttack = hit.m_nMaxAttack = 50;
        const int hp = unit->getHP();
        if (unit->acceptFight(&hit)) return hp - unit->getHP();
    }
    return -1;
}

// The first of the player's spearmen (a soldier without a hero's talents).
lua_CRVSpriteRole* aSpearman() {
    for (lua_CRVSpriteRole* unit : playerUnits())
        if (unit->getName() == "DemoVanguard") return unit;
    return nullptr;
}

class DemoHudExtrasTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("vek2_demo_hud_extras_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        shell_test::startAndTapTheTitle(m_root, VEK2_DEMO_DIR, kWidth, kHeight, kFrame);
        for (int i = 0; i < 5 * 60 && !playerArmy(); ++i)
            frames(1);
        // The player dismisses the tutorial (a tap on the banner, once its
        // highlight has come up).
        seconds(4);
        vek2_touch(VEK2_TOUCH_BEGAN, 2, kWidth / 2.0f, 62);
        frames(1);
        vek2_touch(VEK2_TOUCH_ENDED, 2, kWidth / 2.0f, 62);
        frames(1);
    }
    void TearDown() override { shell_test::stopShell(m_root); }

    // Waits until the player's army fights the watch tower, up to the given
    // time: it stands there for a while, and the camera with it, so that a
    // potion falls where it was dropped.
    static bool waitForTheTowerFight(double limit) {
        for (int i = 0; i < limit * 60; ++i) {
            lua_CRVArmy* army = playerArmy();
            if (army && army->getOrder() == TeamOrder_Fight && towerInTheField()) return true;
            frames(1);
        }
        return false;
    }
    static bool towerInTheField() {
        lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
        if (!field) return false;
        for (CRVGangUp* gang : field->getLoafers()) {
            auto* group = dynamic_cast<lua_CRVArmy*>(gang);
            CRVGangUp::UnitList units;
            if (group && group->isIntoField()) group->getAllUnits(units);
            for (CRVMapUnit* unit : units)
                if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
                    role && role->getName() == "DemoTower")
                    return true;
        }
        return false;
    }

    // A shaking battle scene carries the HUD under the finger, and a drop
    // aimed at a view point may then land off the drop area: the frames
    // play (3 s at most) until the HUD's scene stands at rest.
    static void waitForTheSceneAtRest() {
        engine::Node* hud = lua_RVBattleField::getGameUILayer();
        engine::Node* scene = hud ? hud->getParent() : nullptr;
        for (int i = 0; scene && i < 180 && scene->getPosition() != engine::Point(0, 0); ++i)
            frames(1);
    }
    // A drag with touch id 7 from the card's middle up out of the card,
    // then to the view point, where it ends; the frames in between play.
    // It starts once the scene is at rest.
    static void drag(lua_RVMagicSprite* card, const engine::Point& to) {
        waitForTheSceneAtRest();
        const engine::Point from = viewPointOf(card);
        vek2_touch(VEK2_TOUCH_BEGAN, 7, from.x, from.y);
        frames(1);
        const engine::Point out(from.x, from.y - 120);
        vek2_touch(VEK2_TOUCH_MOVED, 7, out.x, out.y);
        frames(1);
        for (int step = 1; step <= 4; ++step) {
            const float t = step / 4.0f;
            vek2_touch(VEK2_TOUCH_MOVED, 7, out.x + (to.x - out.x) * t, out.y + (to.y - out.y) * t);
            frames(1);
        }
        vek2_touch(VEK2_TOUCH_ENDED, 7, to.x, to.y);
        frames(1);
    }

    fs::path m_root;
};

// The HUD's scene file brings the two cards with their parts, configured
// by the battle script as the shield (kind 2) and the soul link (kind 3),
// the drop area above the HUD's bottom row and the black cover.
TEST_F(DemoHudExtrasTest, TheHudHasTwoConfiguredPotionCardsWithTheirDropAreaAndCover) {
    ASSERT_NE(playerArmy(), nullptr);
    engine::Node* hud = lua_RVBattleField::getGameUILayer();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->getChildByTag(35001), nullptr);
    EXPECT_FALSE(hud->getChildByTag(35001)->isVisible());
    ASSERT_NE(hud->getChildByTag(10000), nullptr);
    ASSERT_NE(hud->getChildByTag(10000)->getChildByTag(1000), nullptr);
    const struct {
        int kind;
        const char* name;
        PotionInfo info;
    } cards[] = {
        {Potion_Defense, "DefensePotion", {30, 8, 1600, 12}},
        {Potion_Soul, "SoulPotion", {0, 8, 1600, 12}},
    };
    ASSERT_EQ(lua_RVMagicSprite::cards().size(), 2u);
    for (const auto& expected : cards) {
        SCOPED_TRACE(expected.name);
        lua_RVMagicSprite* card = cardOfKind(expected.kind);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isAvailable());
        EXPECT_EQ(card->getPotionName(), expected.name);
        const PotionInfo& info = CRVPotionManager::share()->getPotionInfo(expected.kind);
        EXPECT_EQ(info.m_nPower, expected.info.m_nPower);
        EXPECT_EQ(info.m_nTimes, expected.info.m_nTimes);
        EXPECT_EQ(info.m_nScope, expected.info.m_nScope);
        EXPECT_FLOAT_EQ(info.m_fCoolDown, expected.info.m_fCoolDown);
        ASSERT_NE(card->getCDNode(), nullptr);
        EXPECT_FALSE(card->getCDNode()->isVisible());
        EXPECT_NE(card->getParticle(), nullptr) << "the cooldown's particle lap";
        EXPECT_NE(card->getChildByTag(1), nullptr) << "the icon";
        // The drop area covers the screen above the bottom row, not the card.
        const engine::Rect& area = card->getDropArea();
        EXPECT_TRUE(area.containsPoint(engine::Point(kWidth / 2.0f, kHeight / 2.0f)));
        EXPECT_FALSE(area.containsPoint(card->convertToWorldSpace(engine::Point(40, 40))));
    }
}

// The shield card dragged onto the army: the move picture and the aiming
// guides follow the finger, the drop plays the release show, the units
// under the drop wear the shield and a blow that cost a spearman more
// than 30 HP costs it 1 while the shield lasts, and the kind cools down; a
// card cooling down cannot be dragged, and after its 12 s it can again.
TEST_F(DemoHudExtrasTest, TheShieldCardDraggedOntoTheArmyShieldsItAndCoolsDown) {
    ASSERT_TRUE(waitForTheTowerFight(40));
    lua_RVMagicSprite* card = cardOfKind(Potion_Defense);
    ASSERT_NE(card, nullptr);
    engine::RefPtr<lua_CRVSpriteRole> spearman(aSpearman());
    ASSERT_NE(spearman.get(), nullptr);
    const int unshielded = blow(spearman.get());
    EXPECT_GT(unshielded, 30) << "a blow of 50 on a spearman";
    const engine::Point drop(screenXOf(spearman.get()), kHeight - 400.0f);
    // Selected and dragged out of the card, the guides and the move picture
    // show; they go with the drop.
    const engine::Point from = viewPointOf(card);
    vek2_touch(VEK2_TOUCH_BEGAN, 7, from.x, from.y);
    frames(1);
    vek2_touch(VEK2_TOUCH_MOVED, 7, drop.x, drop.y);
    frames(1);
    ASSERT_NE(card->getMoveSprite(), nullptr);
    EXPECT_TRUE(card->getMoveSprite()->isVisible());
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    EXPECT_NE(pluginIn(field, "Potion2_Mirellow"), nullptr);
    EXPECT_NE(pluginIn(field, "Potion2_YuanQuan"), nullptr);
    vek2_touch(VEK2_TOUCH_ENDED, 7, drop.x, drop.y);
    frames(1);
    EXPECT_FALSE(card->getMoveSprite()->isVisible());
    EXPECT_TRUE(lua_RVMagicSprite::isInUsing()) << "the release show runs";
    bool splash = false;
    for (int i = 0; i < 60 && !splash; ++i) {
        frames(1);
        splash = pluginIn(CRVTMXTiledMap::share(), "Potion_UseEffect") != nullptr;
    }
    EXPECT_TRUE(splash);
    seconds(2);
    EXPECT_FALSE(lua_RVMagicSprite::isInUsing());
    EXPECT_EQ(pluginIn(field, "Potion2_Mirellow"), nullptr);
    CRVPotionManager* manager = CRVPotionManager::share();
    EXPECT_GT(manager->getDefenseSeconds(), 0);
    ASSERT_TRUE(wears(spearman.get(), "Potion_DefenseBuff"));
    std::size_t shielded = 0;
    for (lua_CRVSpriteRole* unit : playerUnits())
        shielded += wears(unit, "Potion_DefenseBuff") ? 1 : 0;
    EXPECT_GE(shielded, 2u) << "the army under the drop";
    EXPECT_EQ(manager->getDefendedCount(), shielded);
    EXPECT_EQ(blow(spearman.get()), unshielded - 30) << "the shield takes 30 off each hit";
    // The cooldown: the card's cover and the kind's flag.
    EXPECT_TRUE(manager->isPotionCD(Potion_Defense));
    EXPECT_TRUE(card->getCDNode()->isVisible());
    // Cooling down, the card refuses a drag: no show starts.
    drag(card, drop);
    EXPECT_FALSE(lua_RVMagicSprite::isInUsing());
    // The shield runs out after its 8 s and its mark goes; the cooldown
    // ends 12 s after the use.
    for (int i = 0; i < 10 * 60 && manager->getDefenseSeconds() > 0; ++i)
        frames(1);
    EXPECT_EQ(manager->getDefenseSeconds(), 0);
    frames(1);
    EXPECT_FALSE(wears(spearman.get(), "Potion_DefenseBuff"));
    EXPECT_EQ(blow(spearman.get()), unshielded);
    for (int i = 0; i < 5 * 60 && manager->isPotionCD(Potion_Defense); ++i)
        frames(1);
    EXPECT_FALSE(manager->isPotionCD(Potion_Defense));
    EXPECT_FALSE(card->getCDNode()->isVisible());
    drag(card, drop);
    EXPECT_TRUE(lua_RVMagicSprite::isInUsing()) << "cooled down, it is used again";
}

// The soul card dragged onto the army links up to six of its units (each
// wears the link's mark): a blow on a linked spearman costs it half of
// what it cost before, and each other linked unit an equal share of that
// half. A drag dropped back on the card uses nothing.
TEST_F(DemoHudExtrasTest, TheSoulCardDraggedOntoTheArmyLinksItsUnitsWhichShareTheBlows) {
    ASSERT_TRUE(waitForTheTowerFight(40));
    lua_RVMagicSprite* card = cardOfKind(Potion_Soul);
    ASSERT_NE(card, nullptr);
    // Dragged out and back onto the card: no show, no cooldown.
    const engine::Point from = viewPointOf(card);
    vek2_touch(VEK2_TOUCH_BEGAN, 7, from.x, from.y);
    frames(1);
    vek2_touch(VEK2_TOUCH_MOVED, 7, from.x, from.y - 200);
    frames(1);
    vek2_touch(VEK2_TOUCH_MOVED, 7, from.x, from.y);
    frames(1);
    vek2_touch(VEK2_TOUCH_ENDED, 7, from.x, from.y);
    seconds(2);
    CRVPotionManager* manager = CRVPotionManager::share();
    EXPECT_FALSE(lua_RVMagicSprite::isInUsing());
    EXPECT_FALSE(manager->isPotionCD(Potion_Soul));
    EXPECT_EQ(manager->getSoulSeconds(), 0);

    // What a blow costs each soldier, unlinked.
    std::map<int64_t, int> unlinked;
    for (lua_CRVSpriteRole* unit : playerUnits())
        if (!unit->isHero()) unlinked[unit->getUnitID()] = blow(unit);
    engine::RefPtr<lua_CRVSpriteRole> spearman(aSpearman());
    ASSERT_NE(spearman.get(), nullptr);
    drag(card, engine::Point(screenXOf(spearman.get()), kHeight - 400.0f));
    EXPECT_TRUE(lua_RVMagicSprite::isInUsing()) << "the release show runs";
    // The release show, then the link runs from unit to unit 0.4 s apart.
    seconds(4.5);
    EXPECT_GT(manager->getSoulSeconds(), 0);
    std::vector<engine::RefPtr<lua_CRVSpriteRole>> linked;
    lua_CRVSpriteRole* soldier = nullptr;
    for (lua_CRVSpriteRole* unit : playerUnits()) {
        if (!wears(unit, "Potion_SoulBuff")) continue;
        linked.emplace_back(unit);
        if (!unit->isHero()) soldier = unit;
    }
    ASSERT_GE(linked.size(), 2u);
    EXPECT_LE(linked.size(), 6u);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(manager->getSoulLinkedCount(), linked.size());
    EXPECT_TRUE(manager->isPotionCD(Potion_Soul));
    EXPECT_TRUE(card->getCDNode()->isVisible());
    std::map<lua_CRVSpriteRole*, int> hp;
    for (const auto& unit : linked)
        hp[unit.get()] = unit->getHP();
    const int whole = unlinked[soldier->getUnitID()];
    EXPECT_GT(whole, 30);
    EXPECT_EQ(blow(soldier), whole / 2) << soldier->getName();
    const int share = std::max(whole / 2 / static_cast<int>(linked.size() - 1), 1);
    for (const auto& unit : linked) {
        if (unit.get() != soldier) {
            EXPECT_EQ(hp[unit.get()] - unit->getHP(), share) << unit->getName();
        }
    }
}

// The HUD's child of that script name, searched through its children.
engine::Node* namedNode(engine::Node* parent, const std::string& name, int depth = 3) {
    if (!parent || depth == 0) return nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (child->getLuaName() == name) return child;
        if (engine::Node* found = namedNode(child, name, depth - 1)) return found;
    }
    return nullptr;
}

// The texts of the labels among the node's children, in order.
std::vector<std::string> labelTexts(engine::Node* node) {
    std::vector<std::string> texts;
    for (engine::Node* child : node->getChildren())
        if (auto* label = dynamic_cast<engine::LabelProtocol*>(child)) texts.push_back(label->getString());
    return texts;
}

// The battle played to its victory, with one dispatch of spearmen: the end
// screen shows the result and, by section, the rows of the battle's damage
// statistics as the battle field gives them to the script (the level's
// heroes by "HeroID" 1 and 2, its troops by "ArmyTypeID" 11 to 13, the
// dispatches by the buttons' tags 7 to 9).
TEST_F(DemoHudExtrasTest, TheEndScreenShowsTheBattlesDamageStatistics) {
    ASSERT_NE(playerArmy(), nullptr);
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    engine::Node* spearmen = field->getSkillLayer() ? field->getSkillLayer()->getChildByTag(7) : nullptr;
    ASSERT_NE(spearmen, nullptr);
    const engine::Point at = viewPointOf(spearmen);
    vek2_touch(VEK2_TOUCH_BEGAN, 3, at.x, at.y);
    frames(1);
    vek2_touch(VEK2_TOUCH_ENDED, 3, at.x, at.y);
    engine::Node* hud = lua_RVBattleField::getGameUILayer();
    engine::Node* panel = nullptr;
    std::vector<std::pair<int, std::map<int32_t, int32_t>>> tables;
    for (int i = 0; i < 120 * 60 && !panel; ++i) {
        // The statistics as they stand in the frame the battle ends.
        if (lua_RVBattleField::m_pShareBattleField) {
            CRVDamageCalculation* statistics = CRVDamageCalculation::share();
            tables.clear();
            for (int category = 1; category <= 4; ++category)
                tables.emplace_back(category, statistics->getTable(category));
            tables.emplace_back(5, statistics->getPutSoldiers());
        }
        frames(1);
        panel = namedNode(hud, "panel");
    }
    ASSERT_NE(panel, nullptr) << "no end screen";
    engine::Node* title = namedNode(panel, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(dynamic_cast<engine::LabelProtocol*>(title)->getString(), "VICTORY");
    engine::Node* rows = namedNode(panel, "rows");
    ASSERT_NE(rows, nullptr);
    // The sections and the names the level gives their keys (the enemies by
    // their group-member ids); an unknown key shows as "NO" and the key.
    const char* sections[] = {"", "HEROES", "TROOPS", "ENEMY HEROES", "ENEMY TROOPS", "DISPATCHED"};
    const std::map<std::pair<int, int32_t>, std::string> names{
        {{1, 1}, "GUAN YU"}, {{1, 2}, "ZHANG FEI"},        {{2, 11}, "SPEARMEN"}, {{2, 12}, "ARCHERS"},
        {{2, 13}, "RIDERS"}, {{3, 105}, "THUNDER DRAGON"}, {{4, 101}, "GUARDS"},  {{4, 102}, "RAIDERS"},
        {{4, 103}, "TOWER"}, {{4, 104}, "CITADEL"},        {{5, 7}, "SPEARMEN"},  {{5, 8}, "ARCHERS"},
        {{5, 9}, "RIDERS"},
    };
    std::vector<std::string> expected;
    for (const auto& [category, table] : tables)
        for (const auto& [key, value] : table) {
            if (expected.size() == 2 * 12) break; // the rows that fit
            auto name = names.find({category, key});
            expected.push_back(std::string(sections[category]) + " " +
                               (name != names.end() ? name->second : "NO " + std::to_string(key)));
            expected.push_back(std::to_string(value));
        }
    EXPECT_EQ(labelTexts(rows), expected);
    // The heroes and the troops struck, and the one dispatch counts.
    ASSERT_EQ(tables.size(), 5u);
    EXPECT_FALSE(tables[0].second.empty());
    EXPECT_FALSE(tables[1].second.empty());
    EXPECT_EQ(tables[4].second, (std::map<int32_t, int32_t>{{7, 1}}));
}

} // namespace
