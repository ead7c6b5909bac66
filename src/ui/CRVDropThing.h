#pragma once

#include "src/battle/army/CRVDropShared.h"
#include "src/battle/field/CRVDropProperty.h"
#include "src/ui/lua_TouchProxy.h"

#include "engine/sprite/Sprite.h"

#include <string>

class lua_CRVSpriteAI;

// The loot icon a killed unit throws onto the battle map: it jumps out,
// lands (a coin plays its money armature) and is collected when a unit of
// the player's side walks over it, when the player taps it, or when an
// encounter ends or a plot starts; it then flies into the HUD's equipment
// bar ("s9EquipBottom"), whose counters go up.
class CRVDropThing : public engine::Sprite, public lua_TouchProxy, public CRVDropShared {
public:
    static constexpr const char* kEquipBarGlobal = "s9EquipBottom";
    static constexpr const char* kGoldCoinFrame = "ui_jinbi.png";
    static constexpr const char* kCopperCoinFrame = "ui_tongbi.png";
    static constexpr const char* kGoldCoinArmature = "MoneyCartoon_JinBi";
    static constexpr const char* kCopperCoinArmature = "MoneyCartoon_TongBi";
    static constexpr const char* kCoinPicture = "qelDefaultTexture_release.png";
    static constexpr int kTotalLabelTag = 3;

    // Null when there is no such frame or the sprite cannot be made.
    static CRVDropThing* createWithSpriteFrameName(const std::string& frameName, const CRVDropProperty& drop);

    CRVDropThing() = default;
    ~CRVDropThing() override;

    // Throws the drop after the delay to its landing point and tells the
    // scripts of the record.
    void drop(float delay);
    // The landing (once): a coin's armature, then collectable.
    void dropEnd();
    // Collects the drop (once) into the equipment bar; the observer
    // callback of the encounter's end and the plot's start.
    void exhibit(engine::Object* sender);
    // Moves the drop from the map into the icon, keeping its place on
    // screen.
    void removeToUI(engine::Node* icon);

    bool isLanded() const { return m_bLanded; }
    bool isCollected() const { return m_bCollected; }
    bool isGoldPending() const { return m_bGoldPending; }
    const std::string& getFrameName() const { return m_sFrameName; }
    const CRVDropProperty& getDropRecord() const { return m_drop; }
    lua_CRVSpriteAI* getMoneyArmature() const { return m_pMoney.get(); }

    // --- engine overrides ---
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool containsTouchLocation(engine::Touch* touch) override { return containsTouchInNode(this, touch); }
    void touchDelegateRetain() override { retain(); }
    void touchDelegateRelease() override { release(); }

private:
    engine::Node* equipBar();
    // Whether a unit of the player's side stands on the drop.
    bool isWalkedOver() const;
    void flyInto(engine::Node* icon, const engine::Point& target, bool gold, int total);
    void updateGold();

    engine::WeakRef<engine::Node> m_pEquipBar;
    bool m_bEquipBarLooked = false;
    bool m_bGoldPending = false;
    bool m_bLanded = false;
    bool m_bLandingDone = false;
    engine::WeakRef<lua_CRVSpriteAI> m_pMoney; // a child
    std::string m_sFrameName;
    CRVDropProperty m_drop;
    bool m_bCollected = false;
    int m_nGoldTotal = 0;
};
