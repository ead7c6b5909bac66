#pragma once

#include "src/battle/field/CRVPotionManager.h"
#include "src/ui/CRVDragTouchSprite.h"

#include "engine/base/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
} // namespace engine

// Script class "RVMagicSprite": a potion card of the battle HUD that the
// player drags onto the field. A drop inside the HUD's drop area plays the
// release show (a dark flash, a big potion falling on the drop point, a
// jolt of the HUD, the potion's use effect) and hands the potion to the
// potion manager; then every card of that kind runs its cooldown.
class lua_RVMagicSprite : public CRVDragTouchSprite {
public:
    static const char className[];
    static Lunar<lua_RVMagicSprite>::RegType methods[];

    // The kinds' names, use-effect plugins and delays; empty and 0 for a
    // kind outside 1 to 6.
    static std::string potionNameOf(int kind);
    static std::string effectNameOf(int kind);
    static float delayTimeOf(int kind);

    lua_RVMagicSprite();
    // The script sprite's argument; autoreleased.
    explicit lua_RVMagicSprite(lua_State* L);
    ~lua_RVMagicSprite() override;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    int getObject(lua_State* L) override;
    void onEnter() override;
    void onExit() override;

    void onDraging(engine::Touch* touch, engine::Event* event) override;
    void onDragBegin(engine::Touch* touch, engine::Event* event) override;
    void onDragEnd(engine::Touch* touch, engine::Event* event) override;
    bool onDragBack(engine::Touch* touch, engine::Event* event) override;
    bool onSelected() override;
    bool onSelectedEnd(engine::Touch* touch, engine::Event* event) override;
    void onUnSelected() override;
    void onLeaveHold() override;
    bool enableTouchForBattle() override;

    // --- in slot order ---
    virtual void initCard();
    virtual const std::string& getPotionName() const { return m_strPotionName; }
    virtual void setPotionName(const std::string& name) { m_strPotionName = name; }
    virtual const PotionInfo& getPotionInfo() const { return m_potionInfo; }
    virtual void setPotionInfo(const PotionInfo& info) { m_potionInfo = info; }

    // --- script methods ---
    // (kind, power, times, scope, coolDown, frameName)
    int initPotion(lua_State* L);
    int setAvailable(lua_State* L);

    void initPotion(int kind, const PotionInfo& info, const std::string& frameName);
    void setAvailable(bool available);
    bool isAvailable() const { return m_bAvailable; }
    int getPotionType() const { return m_ePotionType; }
    void hollow(bool hollow);
    void runCD(engine::Object* = nullptr);
    void OnCDEnd();
    void runParticle(float seconds);
    const engine::Rect& getDropArea() const { return m_rectDropArea; }
    engine::Node* getMoveSprite() const { return m_pMoveSprite; }
    engine::Node* getCDNode() const { return m_pCDNode; }
    engine::ParticleSystem* getParticle() const { return m_pParticle; }

    static void onPauseGame(bool pause);
    // A battle starts: no release show runs, the HUD and its cover are
    // looked up again.
    static void resetBattleState();
    static void onClearGame();
    static bool isInUsing() { return m_bIsInUsing; }
    static const std::vector<lua_RVMagicSprite*>& cards() { return m_vcCardSprites; }

private:
    // A release in flight: its kind, where it lands, how long its effect
    // plays before the potion acts.
    struct ReleaseRecord {
        int kind = 0;
        engine::Point point;
        float delay = 0;
    };
    class ShowGuard;

    bool isCoolingDown() const;
    void press(bool pressed);
    void concave(bool on);
    void createGuides(const engine::Point& glPoint);
    void followGuides(const engine::Point& glPoint);
    void releaseGuides();
    void startReleaseShow(const engine::Point& point);
    void createReleaseEffect(const ReleaseRecord& record, const std::shared_ptr<ShowGuard>& guard);
    void addEffectPlugin();
    void moveEffectPluginTo(engine::Node* plugin);
    void executePotion();
    void findParts();
    bool hasParts() const;
    void takeParts();
    void attachParticle();
    void measureDropArea();
    void observeCooldown();
    void stopObservingCooldown();
    engine::Point touchInScene(engine::Touch* touch) const;
    static engine::Node* hudScene();

    engine::Node* m_pCDNode = nullptr; // the parts: children of the card
    engine::Node* m_pBuyPotion = nullptr;
    engine::ParticleSystem* m_pParticle = nullptr;
    engine::Node* m_pCDBottom = nullptr;
    engine::Node* m_pBottomConvex = nullptr;
    engine::Node* m_pBottomConcave = nullptr;
    engine::Node* m_pIcon = nullptr;
    engine::Point m_ptIconScale{1, 1};
    engine::Sprite* m_pMoveSprite = nullptr; // retained
    engine::Rect m_rectDropArea;
    int32_t m_ePotionType = Potion_None;
    float m_fCDTime = 0;
    bool m_bAvailable = false;
    std::string m_strPotionName;
    PotionInfo m_potionInfo;
    engine::Point m_ptRelease;
    engine::WeakRef<engine::Node> m_pDashLine;
    engine::WeakRef<engine::Node> m_pCircle;
    int m_nObservedKind = -1;
    // The icon stands lowered as laid out; the first raised look lifts it.
    bool m_bIconLowered = true;
    // The icon whose scale m_ptIconScale holds.
    engine::WeakRef<engine::Node> m_measuredIcon;

    static std::vector<lua_RVMagicSprite*> m_vcCardSprites;
    static engine::WeakRef<engine::Node> m_pScene;
    static engine::WeakRef<engine::Node> m_pBlackEffect;
    static bool m_bIsInUsing;
    static unsigned m_uShowNumber;
};
