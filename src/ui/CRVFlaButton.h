#pragma once

#include "src/battle/army/CRVProperty.h"
#include "src/ui/lua_TouchProxy.h"

namespace engine {
class ProgressTimer;
class Sprite;
} // namespace engine

// A hero's wake button drawn as an armature prop: a power ring on the bone
// "Bar_Down" fills with the fury progress (0 .. 75), the hero's small icon
// sits on the bone "Button", and five steps of animation (normal, begin,
// loop, go, defeat) show whether a tap may wake the hero. The hero is held
// by a weak reference and its unit id, so a hero recycled by the unit pool
// is no target any more.
class CRVFlaButton : public CRVProperty, public lua_TouchProxy {
public:
    VEK2_DYNAMIC_CLASS(CRVFlaButton)

    static constexpr int kActionNormal = 50;
    static constexpr int kActionBegin = 51;
    static constexpr int kActionLoop = 52;
    static constexpr int kActionGo = 53;
    static constexpr int kActionDefeat = 9;
    static constexpr float kFullProgress = 75;
    static constexpr int kProgressActionTag = 2000;
    static constexpr const char* kRingBone = "Bar_Down";
    static constexpr const char* kIconBone = "Button";
    static constexpr const char* kRingFrame = "PowerBar.png";

    using Step = bool (CRVFlaButton::*)();

    CRVFlaButton() = default;
    ~CRVFlaButton() override;

    // --- the wake button's operations ---
    // The hero and its small icon ("SmallIcon/ui_little_hero%02d.png" by
    // its HeroID, else its ArmyTypeID).
    void setTarget(lua_CRVSpriteAI* hero);
    lua_CRVSpriteAI* getTarget() const;
    // Three quarters of the amount onto the progress, eased in 0.2 s;
    // nothing once it is full.
    void updateProgress(float amount);
    float getFury() const { return m_fProgress / kFullProgress * 100; }
    bool remand(bool hold);
    void show(bool show);
    void quench(bool off);
    // The wake: asks the hero, and only when it accepts announces it,
    // empties the ring and plays the go step.
    bool go();
    // Back to an empty ring with no holds.
    void resetButton();

    // --- the steps, each answering true ---
    bool step_1_normal();
    bool step_2_begin();
    bool step_3_loop();
    bool step_4_go();
    bool step_5_defeat();

    float getProgress() const { return m_fProgress; }
    int getRemandCount() const { return m_nRemandCount; }
    bool isNormal() const { return m_bNormal; }
    bool isReady() const { return m_bReady; }
    Step getPendingStep() const { return m_pPendingStep; }
    engine::ProgressTimer* getRing() const { return m_pRing; }
    engine::Sprite* getIcon() const { return m_pIcon; }

    // --- touch ---
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch*, engine::Event*) override {}
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool containsTouchLocation(engine::Touch* touch) override;
    virtual bool enableTouchForBattle();
    void touchDelegateRetain() override { retain(); }
    void touchDelegateRelease() override { release(); }

    // --- unit overrides ---
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void recover() override;
    // The prop's reset and the button's.
    void reset() override;
    engine::Object* copyWithZone(engine::CopyZone* zone) override;

private:
    void updateProgressEnd();
    void createRing();
    void playStep(int actionId, bool normal, bool ready);

    engine::WeakRef<lua_CRVSpriteAI> m_target;
    int64_t m_lTargetID = 0;
    engine::Sprite* m_pIcon = nullptr;        // retained; on the icon bone
    engine::ProgressTimer* m_pRing = nullptr; // retained; on the ring bone
    float m_fProgress = 0;
    Step m_pPendingStep = nullptr;
    bool m_bNormal = false;
    bool m_bReady = false;
    int m_nRemandCount = 0;
};
