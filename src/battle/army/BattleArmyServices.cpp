#include "src/battle/army/BattleArmyServices.h"

#include "src/battle/army/CRVDropShared.h"
#include "src/battle/army/CRVGoldLabel.h"
#include "src/battle/army/CRVGroupsCreater.h"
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

void BattleArmyServices::riseNumber(const RiseNumber& number) {
    CRVRiseLabelControl* control = CRVRiseLabelControl::node(number.type);
    if (!control) return;
    RiseParam request;
    request.kind = number.motion;
    request.level = number.level;
    request.scale = number.scale;
    if (!number.decoration) {
        control->add(number.number, number.mapPoint, number.direction, &request);
        return;
    }
    const int index = control->addInWrap(number.number, number.mapPoint, number.direction, &request);
    control->insertDecorate(index, number.decoration, number.decorationSide, number.decorationScale, 0);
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

void BattleArmyServices::purgeGoldLabel() {
    CRVGoldLabel::purge();
}

void BattleArmyServices::purgeDropThing() {
    CRVDropShared::purge();
}

void BattleArmyServices::initGroups() {
    CRVGroupsCreater* creater = CRVGroupsCreater::share();
    creater->init();
    creater->checkUpdate(0);
}

void BattleArmyServices::checkGroups(float dt) {
    CRVGroupsCreater::share()->checkUpdate(dt);
}

void BattleArmyServices::setGroupsCanUpdate(bool canUpdate) {
    CRVGroupsCreater::share()->setCanUpdate(canUpdate);
}

bool BattleArmyServices::isAllGroupsSpawned() {
    CRVGroupsCreater* creater = CRVGroupsCreater::existing();
    return !creater || creater->isAllSpawned();
}

engine::Point BattleArmyServices::getLastGroupsPos() {
    CRVGroupsCreater* creater = CRVGroupsCreater::existing();
    return creater ? creater->getLastGroupsPos() : engine::Point(0, 0);
}

CRVGangUp* BattleArmyServices::createArmy(const char* name) {
    return CRVGroupsCreater::share()->createArmy(name ? name : "");
}

CRVGangUp* BattleArmyServices::createLoafer(const engine::Point& cell) {
    return CRVGroupsCreater::share()->createLoafer(cell);
}

void BattleArmyServices::purgeGroupsCreater() {
    CRVGroupsCreater::purge();
}
