#include "src/battle/army/BattleArmyServices.h"

#include "src/battle/army/CRVRiseLabelControl.h"

namespace {

constexpr int kRiseLabelZOrder = 3200;

struct RiseLabelRow {
    int type;
    const char* font;
    float scale;
};

// In the order the battle creates them.
constexpr RiseLabelRow kRiseLabels[] = {
    {CRVRiseLabelControl::kDamage, "ImpactWhite.fnt", 0.7f},
    {CRVRiseLabelControl::kDamageSide1, "ImpactYellow.fnt", 0.7f},
    {CRVRiseLabelControl::kCritical, "ImpactRed.fnt", 0.9f},
    {CRVRiseLabelControl::kHeal, "ImpactGreen.fnt", 0.7f},
    {CRVRiseLabelControl::kBonus, "ImpactBlue.fnt", 0.8f},
};

} // namespace

void BattleArmyServices::createRiseLabels(engine::Node* map) {
    if (!map) return;
    for (const RiseLabelRow& row : kRiseLabels)
        map->addChild(CRVRiseLabelControl::create(row.type, row.font, row.scale), kRiseLabelZOrder);
}

void BattleArmyServices::setRiseLabelRelativeNode(engine::Node* node) {
    CRVRiseLabelControl::setRelativeNode(node);
}

void BattleArmyServices::purgeRiseLabelControl() {
    CRVRiseLabelControl::purge();
}

BattleArmyServices* BattleArmyServices::shared() {
    static BattleArmyServices services;
    return &services;
}
