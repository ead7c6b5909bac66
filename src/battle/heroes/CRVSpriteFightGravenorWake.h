#pragma once

#include "src/battle/heroes/HeroKeptPlugin.h"
#include "src/battle/skills/CRVSpriteFightAI.h"

// Gravenor's wake: an effect on Gravenor from the end of his cut-in to the
// end of the wake action, and a buff on the two fiercest heroes on screen
// (the highest fury first).
class CRVSpriteFightGravenorWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightGravenorWake)

    static constexpr int kActionWake = 8;

    ~CRVSpriteFightGravenorWake() override;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void recover() override;
    void interrupt() override;
    void onRealFight() override;
    void endFightActionNotify(int action) override;

    // The observer of the cut-ins' end.
    void addEffectPlugin(engine::Object* sender);
    // The buff's two recipients in the list: the heroes (or "NpcType" 5) of
    // highest and second highest fury (a later one ahead only when strictly
    // higher); with one such hero it and the list's first unit; with none
    // the list's first two units. Null where there is none.
    static void chooseRecipients(CRVSpriteTargetList* list, lua_CRVSpriteAI*& first,
                                 lua_CRVSpriteAI*& second);

    Lua_ArmSprite* getHostEffect() const { return m_effect.get(); }
    float getBuffContinue() const { return m_fBuffContinue; }

private:
    HeroKeptPlugin m_effect;
    float m_fBuffContinue = 0;
};
