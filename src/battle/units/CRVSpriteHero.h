#pragma once

#include "src/battle/units/PassiveSkill.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include <memory>
#include <string>
#include <vector>

// The unit class of heroes: a role carrying passive skills, read from its
// configuration and server data, that it applies to itself and its mates,
// and whose wake is a staged moment: the battle pauses except for the
// hero, the field darkens, an awake light and a cut-in effect play, the
// hero is drawn above everything and the camera focuses on it.
class CRVSpriteHero : public lua_CRVSpriteRole {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteHero)

    // The z-order of a hero raised over the upper dark layer (3003).
    static constexpr int kRaisedZOrder = 3006;
    // The tag of the skill node's wait that ends the wake's pause.
    static constexpr int kFocusActionTag = 2000000;

    CRVSpriteHero() = default;
    ~CRVSpriteHero() override;

    // --- overrides ---
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float dt) override;
    void setVisible(bool visible) override;
    void onExit() override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void changeAction(int actionId) override;
    void initConfig(const std::string& name) override;
    void recover() override;
    void reset() override;
    void onFinishInit() override;
    bool playSound(int action, int mode, const char* name) override;
    bool setWaking(bool waking) override;
    bool enableWake() override;
    void onMateBuff(const std::vector<lua_CRVSpriteAI*>& units, const std::string& name) override;
    bool buff(lua_CRVSpriteAI* role) override;
    void startCutIn() override;
    void endCutIn() override;
    bool isEndCutInTime() const override;
    void onInitServerConfig(CRVSpriteConfigItem* item) override;
    bool isHero() const override { return m_bIsHero; }
    virtual void raiseHeroOrder();

    // --- the class-wide hero scale and wake pauses ---
    static float getHeroScale() { return m_fHeroScale; }
    // Also scales every captain of the player's army (keeping its facing).
    static void setHeroScale(float scale);
    static int getWakePauseCount() { return m_nWakePauseCount; }
    // Wake pauses go back to none as a battle ends.
    static void resetWakePauses() { m_nWakePauseCount = 0; }

    // --- passive skills ---
    void loadSkill(CRVSpriteConfigItem* item);
    void addPassiveSkill(const std::string& name, float value);
    const std::vector<PassiveSkill>& getHeroSkills() const { return m_skills; }
    void removeSkill();
    bool checkSkillTarget(lua_CRVSpriteAI* role, CRVSpriteConfigItem* item);
    void monoSkill(lua_CRVSpriteAI* role, const PassiveSkill& skill);
    Lua_ArmSprite* initSkill(lua_CRVSpriteAI* role, const PassiveSkill& skill, int type);
    void initSkill(Lua_ArmSprite* plugin, const PassiveSkill& skill);
    void cooperateSkill(const std::vector<lua_CRVSpriteAI*>& units, const std::string& name);
    const std::vector<Lua_ArmSprite*>& getAppliedPlugins() const { return m_appliedPlugins; }

    // --- the staged wake ---
    bool wakeMotion();
    void wakeMotionEnd();
    void wakeFocus();
    void wakeFocusEnd();
    void wakeCurtain();
    void fallHeroOrder();
    void syncPosition();
    void releaseMembers();
    bool isDarkened() const { return m_bDarkened; }
    bool holdsWakePause() const { return m_bWakePause; }
    bool isRaised() const { return m_pHeroOrder && m_pHeroOrder->raised; }
    Lua_ArmSprite* getAwakeLight() const { return m_pAwakeLight; }
    Lua_ArmSprite* getAwakeCutIn() const { return m_pAwakeCutIn; }
    const engine::Point& getFocusPoint() const { return m_focusPoint; }
    float getFocusTime() const { return m_pHeroOrder ? m_pHeroOrder->focusTime : 0.0f; }

private:
    // Where a raised hero came from, made on its first raise.
    struct HeroOrder {
        float focusTime = 0;
        engine::WeakRef<engine::Node> savedParent;
        engine::Point savedPosition;
        engine::Point lightPosition;
        bool raised = false;
    };

    void releaseDarkening();
    void countOffWakePause();
    static void retainInto(Lua_ArmSprite*& slot, Lua_ArmSprite* plugin);

    std::vector<PassiveSkill> m_skills;
    bool m_bDarkened = false;
    Lua_ArmSprite* m_pAwakeLight = nullptr;       // retained
    Lua_ArmSprite* m_pAwakeCutIn = nullptr;       // retained
    std::vector<Lua_ArmSprite*> m_appliedPlugins; // retained
    int m_nSavedZOrder = 0;
    engine::Point m_focusPoint;
    std::unique_ptr<HeroOrder> m_pHeroOrder;
    bool m_bIsHero = false;
    bool m_bWakePause = false;

    static float m_fHeroScale;
    static int m_nWakePauseCount;
};
