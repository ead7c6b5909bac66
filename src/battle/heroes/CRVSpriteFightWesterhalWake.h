#pragma once

#include "src/battle/army/ArmyUnitRef.h"
#include "src/battle/skills/CRVSpriteFightAI.h"

#include <cstdint>
#include <map>

class CRVSpriteFightParam;
namespace engine {
class FiniteTimeAction;
}

// Westerhal's wake: three heals of every ally on screen a second apart,
// then a buff under which the allies' hits taken deal 1 for a while, and
// the host keeps its fury state (the henshin flag) for 5 s after the buff.
class CRVSpriteFightWesterhalWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightWesterhalWake)

    // The tag of the wake's sequence on the module.
    static constexpr int kWakeTag = 1005;
    // How long the host keeps its fury state after the buff.
    static constexpr float kHenshinKeep = 5.0f;

    ~CRVSpriteFightWesterhalWake() override;

    void update(float dt) override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void recover() override;
    void interrupt() override;
    void onRealFight() override;

    void cureAllSprite();
    void addBuff();
    // The observer of the hits: a buffed ally's hit deals 1.
    void executeBuffEffect(engine::Object* record);

    bool isBuffed(const lua_CRVSpriteAI* unit) const;
    size_t getBuffedCount() const { return m_buffed.size(); }
    float getBuffTimer() const { return m_fBuffTimer; }
    float getBuffTime() const { return m_fBuffTime; }

private:
    void setHostHenshin(bool on);
    // Sets the flag, keeps it kHenshinKeep seconds, clears it (on the module).
    engine::FiniteTimeAction* henshinKeep();

    // Buffed units by unit id: a unit that went back to the pool since
    // takes a new id and is no longer buffed.
    std::map<int64_t, ArmyUnitRef> m_buffed;
    float m_fBuffTimer = 0;
    float m_fBuffTime = 0;
};
