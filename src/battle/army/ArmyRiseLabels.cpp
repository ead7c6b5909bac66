/*
 * Shows a number rising from a unit when its HP changes. kindOf picks the label type and picture,
 * and riseBloodLabel passes the number to the control of that type, plain or with the picture
 * added.
 */
#include "src/battle/army/ArmyRiseLabels.h"

#include "src/battle/army/CRVRiseLabelControl.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

namespace {

struct LabelKind {
    int type;
    const char* decoration; // null: a plain number
    engine::Point rel;
    float scale;
};

// The order of the tests decides: a positive value is a cure whatever the flags say, and -30 with
// both bonus and critical set gives type 4.
LabelKind kindOf(const lua_CRVSpriteAI* unit, float value, const CRVSpriteFightParam* param) {
    if (value > 0) return {3, "DecorateCure.png", engine::Point(-1, 0), 0.35f};
    if (param && param->m_bSpecialBonus) return {4, "DecorateBonus.png", engine::Point(1, 0), 1.0f};
    if (param && param->m_bCritical) return {2, "DecorateDanger.png", engine::Point(1, 0), 0.35f};
    return {unit->getOffensive() == 1 ? 0 : 1, nullptr, engine::Point(), 1.0f};
}

} // namespace

void ArmyRiseLabels::riseBloodLabel(lua_CRVSpriteAI* unit, float value, const CRVSpriteFightParam* param) {
    if (!unit || value == 0) return;
    const float scale = param ? param->m_fLabelScale : 1.0f;
    // A negative label scale suppresses the label.
    if (scale < 0) return;
    const LabelKind kind = kindOf(unit, value, param);
    CRVRiseLabelControl* control = CRVRiseLabelControl::node(kind.type);
    if (!control) return;
    RiseParam request;
    request.scale = scale;
    const engine::Point from = unit->getCollisionPos(0, engine::Point(0.5f, 1.0f), false);
    // The fraction is cut off toward zero: -12.7 becomes -12.
    const int number = static_cast<int>(value);
    const int direction = unit->getAttackDirection();
    if (!kind.decoration) {
        control->add(number, from, direction, &request);
        return;
    }
    // The number goes in first, because insertDecorate needs the value returned here to attach the
    // picture.
    const int wrap = control->addInWrap(number, from, direction, &request);
    control->insertDecorate(wrap, kind.decoration, kind.rel, kind.scale, 0);
}

ArmyRiseLabels* ArmyRiseLabels::shared() {
    static ArmyRiseLabels instance;
    return &instance;
}
