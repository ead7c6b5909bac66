#pragma once

#include "src/battle/skills/CRVPluginHeavy.h"

#include <string>
#include <vector>

// Every few attacks of its target a special strike: the attacks are
// counted as balls on the plugin, and the hit after "nAttackCount" of them
// is replaced by a strike on the units in the target's attack area.
class CRVPluginHeavyLinDongJiuTian : public CRVPluginHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginHeavyLinDongJiuTian)

    engine::Object* copyWithZone(engine::CopyZone* zone) override {
        return copyAs<CRVPluginHeavyLinDongJiuTian>(zone);
    }
    void onActionFinish(engine::Node* node, int actionId) override;
    void reset() override;
    void effectAfterAttackCount(bool on) override;

    void onAttack(engine::Object* object);
    int getCounter() const { return m_nCounter; }
    const std::vector<std::string>& getBallBones() const { return m_balls; }

    static constexpr int kActionDisappear = 32;
    static constexpr int kActionAppear = 33;

private:
    void specialStrike(CRVSpriteFightParam* strike);
    void showDefaultBalls();

    int m_nCounter = 0;
    bool m_bAttacking = false;
    std::vector<std::string> m_balls;
};
