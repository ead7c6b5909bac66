#pragma once

#include "src/ui/lua_Sprite.h"

#include <string>

namespace engine {
class CharMapLabel;
}

// Script class "CRVDispatch": the HUD button that sends one more soldier
// into the player's army for leadership points. Its string tag names the
// soldier's item of the level data (configuration set 5); it greys out
// while the battle's leadership is below its cost and cools down after a
// dispatch. A cost text that is not a number makes no free soldiers: the
// button then refuses to dispatch.
class lua_CRVDispatch : public lua_Sprite {
public:
    static const char className[];
    static Lunar<lua_CRVDispatch>::RegType methods[];

    static constexpr const char* kCostFont = "fonts/LeadershipNum.png";
    static constexpr int kCostCellWidth = 21;
    static constexpr int kCostCellHeight = 26;
    static constexpr const char* kCostPlace = "LeaderShipNum";
    static constexpr const char* kCooldownTag = "CD";
    static constexpr int kIconTag = 1;
    static constexpr const char* kRaisedBottom = "BottomConvex";
    static constexpr const char* kPressedBottom = "BottomConcave";
    static constexpr const char* kPressSound = "event:/UI/UI_Select";
    static constexpr uint8_t kUnaffordableOpacity = 128;

    // Initialised and autoreleased.
    static lua_CRVDispatch* create();

    lua_CRVDispatch() = default;
    // The sprite's script argument; autoreleased.
    explicit lua_CRVDispatch(lua_State* L);
    ~lua_CRVDispatch() override;

    // --- native operations ---
    // The cost from its text's decimal prefix; a text without one leaves
    // the button unable to dispatch. The cost label shows the text.
    void setLeaderShipForBuild(const std::string& cost);
    // Spends the cost (the key is not used).
    void setPopulation(const std::string& key);
    // The cooldown's progress from 100 to 0 over the seconds.
    void runCD(float seconds);
    void OnCDEnd() { m_bCooling = false; }
    void press(bool down);
    // The button dispatches now: touches on, a battle playing that allows
    // dispatches, an affordable cost that is a number.
    virtual bool enableTouchForBattle();
    // A dispatch as the touch's end makes it; false when it stops early.
    bool dispatch();

    int getCost() const { return m_nCost; }
    bool isCostValid() const { return m_bCostValid; }
    bool isCooling() const { return m_bCooling; }
    bool isUnaffordable() const { return m_bUnaffordable; }
    engine::CharMapLabel* getCostLabel() const { return m_pCostLabel; }

    // --- engine overrides ---
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    int getObject(lua_State* L) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    engine::Object* copyWithZone(engine::CopyZone* zone) override;

    // --- script methods ---
    int setLeaderShipForBuild(lua_State* L);

private:
    void onInit();

    int m_nCost = 0;
    engine::CharMapLabel* m_pCostLabel = nullptr; // retained
    // Children, held weakly.
    engine::WeakRef<engine::Node> m_pCooldown;
    engine::WeakRef<engine::Node> m_pIcon;
    engine::WeakRef<engine::Node> m_pRaisedBottom;
    engine::WeakRef<engine::Node> m_pPressedBottom;
    bool m_bCooling = false;
    bool m_bUnaffordable = false;
    bool m_bCostValid = true;
};
