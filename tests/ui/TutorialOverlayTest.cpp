// The tutorial overlay: the hole over a highlighted node, taps redirected
// to its centre or swallowed, the finger's scale, the prompt box and the
// battle message, and nodes that stay valid after their screen is gone.
#include "UiFixture.h"

#include "engine/director/TouchDispatcher.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "src/ui/HXBlockTouchLayer.h"
#include "src/ui/lua_BeginnersGuide.h"

namespace {

using engine::Point;

class TutorialOverlayTest : public UiFixture {
protected:
    TutorialOverlayTest() {
        lua_BeginnersGuide::init(L);
        m_scene = engine::Scene::create();
        m_scene->retain();
        m_scene->onEnter();
        run("log = '' "
            "function onTouchBegin_btn(node, x, y) log = log .. string.format('begin %d,%d;', x, y) end "
            "function onTouchEnd_btn(node, x, y) log = log .. 'end;' end");
        m_button = makeNode("btn", 100, 100);
        m_button->onExit();
        m_scene->addChild(m_button);
    }
    ~TutorialOverlayTest() override {
        lua_BeginnersGuide::CleanAll();
        m_scene->onExit();
        m_scene->release();
    }
    void pushNode(const char* global, engine::Node* node) {
        node->pushMeToLua(L);
        lua_setglobal(L, global);
    }
    // The overlay is drawn above the button: it is asked first.
    void stampOverlayAbove() {
        lua_BeginnersGuide::maskLayer()->setVisitIndex(2);
        m_button->setVisitIndex(1);
    }

    engine::Scene* m_scene = nullptr;
    lua_Sprite* m_button = nullptr;
};

TEST_F(TutorialOverlayTest, ATapInsideTheHoleReachesTheNodeAtItsCentreAndOneOutsideIsSwallowed) {
    pushNode("button", m_button);
    run("KGuide_SetHighlight(button, 1, 0)");
    HXBlockTouchLayer* mask = lua_BeginnersGuide::maskLayer();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getHoleCentre(), Point(150, 150));
    EXPECT_FLOAT_EQ(mask->getHoleRadius(), 57);
    stampOverlayAbove();
    tap(160, 150);
    EXPECT_EQ(global("log"), "begin 50,50;end;");
    run("log = ''");
    stampOverlayAbove();
    s_now += 1000;
    tap(104, 104); // on the button, but outside the hole
    EXPECT_EQ(global("log"), "");
}

TEST_F(TutorialOverlayTest, TheHoleAndTheFingerFollowTheScale) {
    lua_BeginnersGuide::SetHighlight(m_button, 2, 5, 6, 1, 30, 0);
    EXPECT_FLOAT_EQ(lua_BeginnersGuide::maskLayer()->getHoleRadius(), 114);
    engine::Sprite* finger = lua_BeginnersGuide::finger();
    EXPECT_TRUE(finger->isVisible());
    EXPECT_FLOAT_EQ(finger->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(finger->getScaleY(), 0.5f);
    EXPECT_EQ(finger->getPosition(), Point(5, 6));
    EXPECT_EQ(lua_BeginnersGuide::clipNode()->getParent(), m_scene);
    EXPECT_EQ(lua_BeginnersGuide::clipNode()->getZOrder(), 3000);
    EXPECT_EQ(lua_BeginnersGuide::frame()->getZOrder(), 3001);
    // A z-order of its own: no finger, every touch passes.
    lua_BeginnersGuide::SetHighlight(m_button, 1, 0, 0, 1, 0, 5);
    EXPECT_FALSE(finger->isVisible());
    EXPECT_TRUE(lua_BeginnersGuide::maskLayer()->getPassThrough());
    EXPECT_EQ(lua_BeginnersGuide::clipNode()->getZOrder(), 5);
    stampOverlayAbove();
    tap(110, 110);
    EXPECT_EQ(global("log"), "begin 10,10;end;");
    lua_BeginnersGuide::RemoveHighlight();
    EXPECT_FALSE(lua_BeginnersGuide::clipNode()->isVisible());
}

TEST_F(TutorialOverlayTest, OnePromptBoxMovesFromNodeToNode) {
    lua_Sprite* other = makeNode("other", 300, 100);
    other->onExit();
    m_scene->addChild(other);
    lua_BeginnersGuide::ShowPromptBox(m_button, 1);
    engine::Node* box = lua_BeginnersGuide::promptBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), m_button);
    EXPECT_EQ(box->getPosition(), Point(50, 50));
    lua_BeginnersGuide::ShowPromptBox(other, 2);
    EXPECT_EQ(lua_BeginnersGuide::promptBox(), box);
    EXPECT_EQ(box->getParent(), other);
    EXPECT_EQ(box->getZOrder(), 3002);
    lua_BeginnersGuide::DeletePromptBox();
    EXPECT_FALSE(box->isVisible());
}

TEST_F(TutorialOverlayTest, NodesStayValidWhenTheirScreenGoesWithoutCleanAll) {
    lua_BeginnersGuide::SetHighlight(m_button, 1, 0, 0, 1, 0, 0);
    engine::ClippingNode* first = lua_BeginnersGuide::clipNode();
    // The screen goes; the overlay is still held and moves to the next one.
    m_scene->onExit();
    m_scene->release();
    m_scene = engine::Scene::create();
    m_scene->retain();
    m_scene->onEnter();
    m_button = makeNode("btn", 0, 0);
    m_button->onExit();
    m_scene->addChild(m_button);
    lua_BeginnersGuide::SetHighlight(m_button, 1, 0, 0, 1, 0, 0);
    EXPECT_EQ(lua_BeginnersGuide::clipNode(), first);
    EXPECT_EQ(first->getParent(), m_scene);
    // After CleanAll a new overlay is built; the old one stays where it is.
    run("KGuide_CleanAll()");
    lua_BeginnersGuide::SetHighlight(m_button, 1, 0, 0, 1, 0, 0);
    EXPECT_NE(lua_BeginnersGuide::clipNode(), first);
    EXPECT_EQ(first->getParent(), m_scene);
}

TEST_F(TutorialOverlayTest, TheBattleMessageIsTheScriptsNodeOfTheRightKind) {
    run("KGuide_ShowBattleMessage('go', 0.5, 0.25)"); // no global: nothing
    run("snsBattleStartText = Sprite() KGuide_ShowBattleMessage('go', 0.5, 0.25)");
    lua_getglobal(L, "snsBattleStartText");
    auto* message = dynamic_cast<engine::Node*>(getLunarEngineObject(L, -1));
    lua_pop(L, 1);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->getPosition(), Point(240, 80));
    run("KGuide_DeleteBattleMessage()");
    EXPECT_FALSE(message->isVisible());
    // A global that holds something else than a node is no message.
    run("snsBattleStartText = io.stdout KGuide_ShowBattleMessage('x', 0, 0)");
    EXPECT_EQ(getLunarObjectFromGlobal<engine::Node>(L, "snsBattleStartText"), nullptr);
    run("KGuide_SetHighlight(io.stdout, 1, 0)");
    EXPECT_EQ(lua_BeginnersGuide::clipNode(), nullptr);
}

} // namespace
