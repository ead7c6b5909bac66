// The potion cards: their kinds, the drag onto the field with its release
// show and the potion it hands to the manager, the cooldown shared by the
// cards of a kind, and the selection rules.
#include "BattleHudFixture.h"

#include "src/battle/field/CRVBattleEffectServices.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVPotionManager.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/ui/lua_RVMagicSprite.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Touch.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ProgressTimer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Point;

// Plugins recorded by name with their placement, each a node. Given a
// layer, a placed plugin goes onto it at the placement's world point, as
// the skills' placement puts a plugin of that layer.
class PluginLog : public CRVBattleEffectServices {
public:
    // The object registers itself as the battle's effect service for as long as it lives, so
    // plugins asked for by the cards arrive here.
    PluginLog() { install(this); }
    ~PluginLog() override { install(nullptr); }
    // The service is installed by address, and a copy's destructor would uninstall the original,
    // so copying is ruled out.
    PluginLog(const PluginLog&) = delete;
    PluginLog& operator=(const PluginLog&) = delete;
    // The names, placements and nodes grow together, so one index means the same plugin in all
    // three. A call without a placement is recorded as (-1, -1) to keep them in step.
    engine::Node* addPlugin(const std::string& name, CRVMapUnit*, const Point* placement) override {
        names.push_back(name);
        placements.push_back(placement ? *placement : Point(-1, -1));
        engine::Node* node = engine::Node::create();
        // The log holds its own reference, so the node outlives the autorelease pool and its
        // address stays valid as a key of lifeTimes.
        nodes.emplace_back(node);
        if (layer && placement) {
            // A position is relative to the parent, so the world point is converted first. With
            // the layer's origin at (-130, 45), the world point (300, 180) becomes (430, 135).
            node->setPosition(layer->convertToNodeSpace(*placement));
            layer->addChild(node);
        }
        return node;
    }
    // The time is recorded, not acted on: no plugin is removed when it runs out. A later call for
    // the same plugin replaces the earlier value.
    void setPluginLifeTime(engine::Node* plugin, float seconds) override { lifeTimes[plugin] = seconds; }
    // The result list is left as it came, so a potion finds no units here; the tests look at the
    // type mask it asked for.
    void queryUnits(const engine::Rect&, int typeMask, int, std::vector<CRVMapUnit*>&) override {
        queries.push_back(typeMask);
    }
    std::vector<std::string> names;
    std::vector<Point> placements;
    std::vector<engine::RefPtr<engine::Node>> nodes;
    std::map<engine::Node*, float> lifeTimes;
    std::vector<int> queries;
    // While this is null, plugins are recorded but get no parent, which is enough for the tests
    // that check names and times.
    engine::Node* layer = nullptr;
};

// The fixture builds a small HUD, makes cards on it and plays touches into them. A typical test
// calls card(), then drag(), then lets time pass with run(), and reads the outcome from the plugin
// log, the potion manager and used(), which lists the kinds reported to the script.
class PotionCardTest : public engine::test::BattleHudTest {
protected:
    void SetUp() override {
        BattleHudTest::SetUp();
        // Whether a potion is in use is state shared by the cards, not held by one of them, so
        // what an earlier test left must be cleared.
        lua_RVMagicSprite::resetBattleState();
        startBattle(R"({"g":{"Chapter":{"LeaderShip":10}}})");
        runLua("used = {}\nfunction setUsePotions(kind) used[#used + 1] = kind end");
        // The HUD: the drop area over the upper part of the screen and the
        // black cover.
        m_pHud = engine::Node::create();
        m_pScene->addChild(m_pHud);
        engine::Node* holder = engine::Node::create();
        // The third argument is the tag. The area sits one level down, with tag 1000 under the
        // holder's 10000, so both the nesting and the numbers belong to the layout the cards are
        // given.
        m_pHud->addChild(holder, 0, 10000);
        engine::Node* area = engine::Node::create();
        area->setContentSize(engine::Size(480, 200));
        // The area spans y from 120 to 320 over the full width of 480. A drop at (240, 200) is
        // therefore inside, while (240, 60) and (240, 50) are below it.
        area->setPosition(Point(0, 120));
        holder->addChild(area, 0, 1000);
        m_pCover = engine::Node::create();
        m_pHud->addChild(m_pCover, 0, 35001);
        lua_RVBattleField::m_pGameUILayer = m_pHud;
    }
    // The manager goes first, then the static HUD pointer is cleared, because the base fixture's
    // teardown follows and the pointer must not outlast the nodes of this test.
    void TearDown() override {
        CRVPotionManager::purge();
        lua_RVBattleField::m_pGameUILayer = nullptr;
        BattleHudTest::TearDown();
    }
    // A 100 x 100 card at (x, 0) with its parts, configured and on the HUD.
    lua_RVMagicSprite* card(int kind, float x = 0, float coolDown = 4) {
        lua_RVMagicSprite* made = bareCard(x);
        addParts(made);
        // The parts are in place before the card enters the HUD, and the potion is set after that.
        // Another test below varies this order on purpose.
        m_pHud->addChild(made);
        // The first value comes back as m_nPower and the last is the cooldown in seconds. The
        // default of 4 is why the tests wait 4.1 seconds for it to end.
        made->initPotion(kind, PotionInfo{30, 2, 100, coolDown}, "");
        return made;
    }
    // The card is autoreleased, so it has to be added to a parent before the pool is cleared. The
    // zero anchor makes (x, 0) its lower left corner, and drag() relies on the 100 x 100 size when
    // it grabs the card at (50, 50).
    static lua_RVMagicSprite* bareCard(float x) {
        auto* made = new lua_RVMagicSprite();
        made->init();
        made->autorelease();
        made->setAnchorPoint(Point(0, 0));
        made->setContentSize(engine::Size(100, 100));
        made->setPosition(Point(x, 0));
        return made;
    }
    // Parts are found by their string tags, except the icon, which carries the number 1. The CD
    // timer starts hidden, so finding it visible later means that a cooldown has switched it on.
    static void addParts(lua_RVMagicSprite* made) {
        engine::ProgressTimer* cd = engine::ProgressTimer::create(engine::Sprite::create());
        cd->setStringTag("CD");
        cd->setContentSize(engine::Size(100, 100));
        cd->setVisible(false);
        made->addChild(cd);
        for (const char* tag : {"BuyPotion", "CDBottom", "BottomConvex", "BottomConcave"}) {
            engine::Sprite* part = engine::Sprite::create();
            part->setStringTag(tag);
            made->addChild(part);
        }
        made->addChild(engine::Sprite::create(), 0, 1);
    }
    // Takes a world point with y upwards and flips it for the touch: y = 200 is stored as 320 -
    // 200 = 120. The touch is autoreleased, so it is for use at once.
    engine::Touch* touchAt(const Point& gl) {
        auto* touch = new engine::Touch();
        touch->autorelease();
        touch->setTouchInfo(1, gl.x, 320 - gl.y);
        return touch;
    }
    // A drag from the card's middle through the points; false when the card
    // refused the touch.
    bool drag(lua_RVMagicSprite* c, std::vector<Point> path) {
        // The start is worked out before the card gets any touch, so it is the resting place even
        // if the drag moves the card.
        const Point start = c->convertToWorldSpace(Point(50, 50));
        // A refused touch gets no moves and no end, and the card's state stays as it was.
        if (!c->ccTouchBegan(touchAt(start), nullptr)) return false;
        for (const Point& p : path)
            c->ccTouchMoved(touchAt(p), nullptr);
        // The release happens at the last point of the path. An empty path releases where it
        // began, which makes a hold without a drag.
        c->ccTouchEnded(touchAt(path.empty() ? start : path.back()), nullptr);
        return true;
    }
    // Looks through the direct children and returns the first match, or null. The tests use the
    // result unchecked, so the card must have had addParts() before.
    static engine::Node* part(lua_RVMagicSprite* c, const char* tag) {
        for (engine::Node* child : c->getChildren())
            if (child->getStringTag() == tag) return child;
        return nullptr;
    }
    // Calls table.concat(used, ","), so kinds 2 and 3 would read "2,3" and an empty table reads
    // "".
    std::string used() {
        lua_getglobal(L, "table");
        lua_getfield(L, -1, "concat");
        lua_getglobal(L, "used");
        lua_pushstring(L, ",");
        lua_call(L, 2, 1);
        std::string text = lua_tostring(L, -1);
        // Two values are left: the joined string and the table library beneath it. The text was
        // copied into a std::string before the string is popped.
        lua_pop(L, 2);
        return text;
    }

    // As a member it is installed before SetUp() runs and uninstalled after TearDown(), so plugins
    // placed during either are caught too.
    PluginLog m_plugins;
    engine::Node* m_pHud = nullptr;
    engine::Node* m_pCover = nullptr;
};

TEST_F(PotionCardTest, TheKindsTable) {
    const struct {
        int kind;
        const char* name;
        const char* effect;
        float delay;
    } kinds[] = {
        {0, "", "", 0},
        {1, "ThunderPotion", "", 0},
        {2, "DefensePotion", "Potion_Defense", 1.5f},
        {3, "SoulPotion", "Potion_Soul", 1.7f},
        {4, "TreatmentPotion", "Potion2_Cure", 1.0f},
        {5, "CorrotionPotion", "Potion_Etch", 1.5f},
        {6, "AwakenPotion", "Potion_Wake", 1.5f},
        {7, "", "", 0},
        {-1, "", "", 0},
        {100000, "", "", 0},
    };
    // The rows cover both sides of the valid range 1 to 6. Kind 1 has a name but no effect or
    // delay, so an empty effect alone does not mean that the kind is unknown.
    for (const auto& k : kinds) {
        EXPECT_EQ(lua_RVMagicSprite::potionNameOf(k.kind), k.name) << k.kind;
        EXPECT_EQ(lua_RVMagicSprite::effectNameOf(k.kind), k.effect) << k.kind;
        EXPECT_FLOAT_EQ(lua_RVMagicSprite::delayTimeOf(k.kind), k.delay) << k.kind;
    }
}

TEST_F(PotionCardTest, AKindOutsideTheTableLeavesTheCardUnavailable) {
    // 0 and 7 lie just outside the table, the others far off, so a lookup must check both ends
    // before it uses the kind as an index.
    for (int kind : {0, 7, -3, 1 << 30}) {
        SCOPED_TRACE(kind);
        lua_RVMagicSprite* c = card(kind);
        EXPECT_FALSE(c->isAvailable());
        EXPECT_EQ(c->getPotionName(), "");
        EXPECT_FALSE(drag(c, {Point(240, 200)}));
        // Asking about a kind that does not exist must answer false, also after a card was
        // configured with it.
        EXPECT_FALSE(CRVPotionManager::share()->isPotionCD(kind));
    }
    lua_RVMagicSprite* good = card(Potion_Awaken);
    EXPECT_TRUE(good->isAvailable());
    // BuyPotion shows the opposite of the card's availability: hidden while the card can be used,
    // visible once it cannot.
    EXPECT_FALSE(part(good, "BuyPotion")->isVisible());
    EXPECT_EQ(CRVPotionManager::share()->getPotionInfo(Potion_Awaken).m_nPower, 30);
    good->setAvailable(false);
    EXPECT_TRUE(part(good, "BuyPotion")->isVisible());
}

TEST_F(PotionCardTest, ADropOnTheFieldPlaysTheShowUsesThePotionAndCoolsTheKindDown) {
    lua_RVMagicSprite* c = card(Potion_Defense);
    lua_RVMagicSprite* twin = card(Potion_Defense, 120);
    lua_RVMagicSprite* unavailable = card(Potion_Defense, 240);
    unavailable->setAvailable(false);
    ASSERT_TRUE(drag(c, {Point(200, 150), Point(240, 200)}));
    EXPECT_TRUE(lua_RVMagicSprite::isInUsing());
    // The twin is of the same kind and available, so what refuses it here is the running show.
    EXPECT_FALSE(drag(twin, {Point(240, 200)})) << "no card while a show runs";
    // 0.2 seconds is long enough for the four plugins to appear, yet well inside the 1.5 second
    // delay of this kind, so the potion has not been reported as used.
    run(0.2f);
    EXPECT_EQ(m_plugins.names, (std::vector<std::string>{"Potion2_Mirellow", "Potion2_YuanQuan",
                                                         "Potion_UseEffect", "Potion_Defense"}));
    EXPECT_FLOAT_EQ(m_plugins.lifeTimes[m_plugins.nodes[0].get()], 0) << "the guides go at the drop";
    EXPECT_TRUE(used().empty());
    // With this 1.8 seconds have passed since the drop, more than the 1.5 second delay, so the
    // potion has acted and its cooldown has begun.
    run(1.6f);
    EXPECT_FALSE(lua_RVMagicSprite::isInUsing());
    EXPECT_EQ(used(), "2");
    EXPECT_EQ(m_plugins.queries, std::vector<int>{1}) << "the shield looks for the player's units";
    CRVPotionManager* manager = CRVPotionManager::share();
    // The cooldown belongs to the kind and is kept by the manager, so the twin shows it although
    // it was not the card that was dropped.
    EXPECT_TRUE(manager->isPotionCD(Potion_Defense));
    EXPECT_TRUE(c->getCDNode()->isVisible());
    EXPECT_TRUE(twin->getCDNode()->isVisible());
    EXPECT_FALSE(unavailable->getCDNode()->isVisible()) << "an unavailable card shows no cooldown";
    EXPECT_FALSE(drag(twin, {Point(240, 200)})) << "the kind cools down";
    run(4.1f);
    EXPECT_FALSE(manager->isPotionCD(Potion_Defense));
    EXPECT_FALSE(c->getCDNode()->isVisible());
    // This drop ends below the area on purpose: the check is that the card takes the touch again,
    // without starting another show.
    EXPECT_TRUE(drag(twin, {Point(240, 50)}));
}

TEST_F(PotionCardTest, DropsOutsideTheAreaAndDragsBackUseNothing) {
    lua_RVMagicSprite* c = card(Potion_Soul);
    const struct {
        const char* what;
        std::vector<Point> path;
    } cases[] = {
        {"a drop below the area", {Point(200, 150), Point(240, 60)}},
        {"back onto the card", {Point(240, 200), Point(50, 50)}},
        {"a hold without a drag", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The touch is accepted in each case; where it is released decides that nothing is used.
        // The first path even passes through the area at (200, 150) before it ends below.
        EXPECT_TRUE(drag(c, k.path));
        // The delay of this kind is 1.7 seconds, so a potion wrongly set going by the release
        // would have acted within these 3 seconds.
        run(3.0f);
        EXPECT_FALSE(lua_RVMagicSprite::isInUsing());
        EXPECT_FALSE(CRVPotionManager::share()->isPotionCD(Potion_Soul));
        EXPECT_FALSE(c->isSelected());
        // The selected card is shared state as well. If it stayed set, the next case would start
        // with a card still selected.
        EXPECT_EQ(CRVDragTouchSprite::getSelectedSprite(), nullptr);
        EXPECT_TRUE(used().empty());
    }
}

// Cards as the battle HUD's scene file and script make them: the loader
// puts a card on the HUD before it builds the card's parts, and the script
// configures the cards before it starts the battle (whose start looks up
// the HUD again). Either way the drop plays its show, uses the potion and
// the card shows its cooldown.
TEST_F(PotionCardTest, CardsBuiltBeforeTheirPartsOrConfiguredBeforeTheBattleStartsWork) {
    const struct {
        const char* what;
        bool partsAfterEntering;
        bool battleStartsAfter;
    } cases[] = {
        {"parts built after the card entered", true, false},
        {"configured before the battle started", false, true},
        {"both", true, true},
    };
    // The cards of earlier rounds stay on the HUD, so each new one moves 120 to the right, clear
    // of its neighbour's width of 100.
    float x = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        lua_RVMagicSprite* c = bareCard(x);
        x += 120;
        if (!k.partsAfterEntering) addParts(c);
        m_pHud->addChild(c);
        if (k.partsAfterEntering) addParts(c);
        c->initPotion(Potion_Defense, PotionInfo{30, 2, 100, 4}, "");
        // Comes after initPotion(), so the card's configuration has to survive the reset that a
        // battle start brings.
        if (k.battleStartsAfter) lua_RVMagicSprite::resetBattleState();
        EXPECT_FALSE(part(c, "BuyPotion")->isVisible());
        ASSERT_TRUE(drag(c, {Point(240, 200)}));
        EXPECT_TRUE(lua_RVMagicSprite::isInUsing()) << "the show runs";
        run(2.0f);
        EXPECT_EQ(used(), "2");
        ASSERT_NE(c->getCDNode(), nullptr);
        EXPECT_TRUE(c->getCDNode()->isVisible());
        // Waiting matters for the next round too: its card is of the same kind and would refuse
        // the drag while that kind cools down.
        run(4.1f);
        EXPECT_FALSE(c->getCDNode()->isVisible());
        // Without this the next round would read "2,2".
        runLua("used = {}");
    }
}

// The icon sinks and shrinks while its kind cools down and comes back after;
// making a card available again and again, or taking it off the HUD and
// putting it back, leaves it where it stands.
TEST_F(PotionCardTest, TheIconSinksWhileCoolingDownAndStaysPutWhenMadeAvailableAgain) {
    lua_RVMagicSprite* c = card(Potion_Defense);
    engine::Node* icon = c->getChildByTag(1);
    icon->setContentSize(engine::Size(100, 100));
    // The size is set first and the card then made available with it, so the rest height read
    // below belongs to an icon of 100 x 100.
    c->setAvailable(true);
    const float rest = icon->getPositionY();
    // For an icon of 100 this gives 100 * 0.063 * 0.5 = 3.15 points.
    const float step = 100 * 0.063f * 0.5f;
    const auto again = [c] { c->setAvailable(true); };
    // Removing the card drops the HUD's reference, so a local one keeps it alive until it is added
    // again. Passing false asks for no cleanup, so its actions are not thrown away on the way.
    const auto reenter = [this, c] {
        engine::RefPtr<lua_RVMagicSprite> keep(c);
        c->removeFromParentAndCleanup(false);
        m_pHud->addChild(c);
    };
    const struct {
        const char* what;
        std::function<void()> act;
        float y;
        float scale;
    } steps[] = {
        {"made available again", again, rest, 1},
        {"and once more", again, rest, 1},
        {"used: cooling down",
         [this, c] {
             drag(c, {Point(240, 200)});
             run(2.0f);
         },
         rest - step, 0.8f},
        {"available again while cooling", again, rest - step, 0.8f},
        {"back on the HUD while cooling", reenter, rest - step, 0.8f},
        {"cooled down", [this] { run(4.1f); }, rest, 1},
        {"back on the HUD", reenter, rest, 1},
    };
    // The steps build on each other and cannot be reordered: the card stays in use across them.
    // Were the sink taken from the current height instead of the rest height, a repeated step
    // during the cooldown would show rest - 6.3 instead of rest - 3.15.
    for (const auto& k : steps) {
        SCOPED_TRACE(k.what);
        k.act();
        EXPECT_FLOAT_EQ(icon->getPositionY(), k.y);
        EXPECT_FLOAT_EQ(icon->getScaleX(), k.scale);
    }
}

TEST_F(PotionCardTest, AnInterruptedShowLetsTheCardsBeSelectedAgain) {
    lua_RVMagicSprite* c = card(Potion_Corrotion);
    ASSERT_TRUE(drag(c, {Point(240, 200)}));
    EXPECT_TRUE(lua_RVMagicSprite::isInUsing());
    // The HUD is cleared before the potion acts.
    m_pHud->stopAllActions();
    // Stopping the actions is not enough for the check: objects still waiting in the pool are
    // released here, and after that the cards must be free again.
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    EXPECT_FALSE(lua_RVMagicSprite::isInUsing());
    EXPECT_TRUE(drag(c, {Point(240, 200)}));
    // So does a new battle.
    EXPECT_TRUE(lua_RVMagicSprite::isInUsing());
    // The second show is still under way here, so the reset itself has to end the use, without
    // waiting for any action to finish.
    lua_RVMagicSprite::resetBattleState();
    EXPECT_FALSE(lua_RVMagicSprite::isInUsing());
}

// The guides stand on the battle field under the finger, also when the
// field stands off the screen's origin (the camera followed the army).
TEST_F(PotionCardTest, TheGuidesStandAtTheTouchAndAPausedBattleTakesNoCard) {
    // The guides need a parent for their world position to be checked, so the log is given the
    // field before the first touch.
    m_plugins.layer = m_pField;
    lua_RVMagicSprite* c = card(Potion_Awaken);
    const struct {
        const char* what;
        Point fieldAt;
    } cases[] = {
        {"the field at the origin", Point(0, 0)},
        {"the field moved", Point(-130, 45)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        m_pField->setPosition(k.fieldAt);
        // The log keeps the guides of the round before, so the new ones are counted from here.
        const std::size_t first = m_plugins.nodes.size();
        const Point start = c->convertToWorldSpace(Point(50, 50));
        ASSERT_TRUE(c->ccTouchBegan(touchAt(start), nullptr));
        // The first move puts up both guides at the touch, and later moves shift these two without
        // adding more.
        c->ccTouchMoved(touchAt(Point(300, 180)), nullptr);
        ASSERT_EQ(m_plugins.nodes.size(), first + 2);
        for (std::size_t i = first; i < first + 2; ++i) {
            engine::Node* guide = m_plugins.nodes[i].get();
            EXPECT_EQ(guide->getParent()->convertToWorldSpace(guide->getPosition()), Point(300, 180))
                << m_plugins.names[i];
        }
        // The finger goes from (300, 180) to (350, 190), but the guides follow in x alone, hence
        // the expected y of 180.
        c->ccTouchMoved(touchAt(Point(350, 190)), nullptr);
        for (std::size_t i = first; i < first + 2; ++i) {
            engine::Node* guide = m_plugins.nodes[i].get();
            const Point world = guide->getParent()->convertToWorldSpace(guide->getPosition());
            EXPECT_FLOAT_EQ(world.x, 350) << m_plugins.names[i];
            EXPECT_FLOAT_EQ(world.y, 180) << "the guides keep their height";
        }
        // Released below the area, so no show starts and the card can be picked up again in the
        // next round.
        c->ccTouchEnded(touchAt(Point(350, 60)), nullptr);
    }
    m_pField->setPosition(Point(0, 0));

    m_pField->setState(lua_RVBattleField::Won);
    EXPECT_FALSE(drag(c, {Point(240, 200)}));
    // Back to playing before the pause, so that the won state cannot be what switches the touch
    // off.
    m_pField->setState(lua_RVBattleField::Playing);
    lua_RVMagicSprite::onPauseGame(true);
    EXPECT_FALSE(c->getEnableLuaTouch());
}

} // namespace
