// The role's link to its wake button on the HUD.
#include "src/battle/units/CRVSkillButton.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "src/battle/field/lua_RVBattleField.h"

// Null both when no button is linked and when the held node is some other class, which is why the
// forwarding methods below do nothing in either case.
CRVSkillButton* lua_CRVSpriteRole::getWakeButton() const {
    return dynamic_cast<CRVSkillButton*>(m_wakeButton.get());
}

void lua_CRVSpriteRole::relateWakeButton(int tag) {
    // An existing link wins: the tag is not looked up again, and the button is only taken out of
    // its quenched state.
    if (getWakeButton()) {
        quenchWakeButton(false);
        m_bFrenzyGate = false;
        return;
    }
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    engine::Node* panel = field ? field->getSkillLayer() : nullptr;
    engine::Node* node = panel ? panel->getChildByTag(tag) : nullptr;
    auto* button = dynamic_cast<CRVSkillButton*>(node);
    // A missing field, panel or child ends up here as null, leaving the link and m_bFrenzyGate as
    // they were.
    if (!button) return;
    node->setVisible(true);
    button->setTarget(this);
    m_wakeButton.reset(node);
    m_bFrenzyGate = false;
}

void lua_CRVSpriteRole::remandWakeButton(bool hold) {
    if (CRVSkillButton* button = getWakeButton()) button->remand(hold);
}

void lua_CRVSpriteRole::quenchWakeButton(bool off) {
    if (CRVSkillButton* button = getWakeButton()) button->quench(off);
}

void lua_CRVSpriteRole::clockWakeButton(float seconds) {
    if (CRVSkillButton* button = getWakeButton()) button->clock(seconds);
}

void lua_CRVSpriteRole::showWakeButton(bool show, bool allowed) {
    if (!allowed) return;
    if (CRVSkillButton* button = getWakeButton()) button->show(show);
}

void lua_CRVSpriteRole::releaseWakeButton() {
    // Fetched before the reset, since getWakeButton reads the handle that the next line empties.
    CRVSkillButton* button = getWakeButton();
    m_wakeButton.reset();
    if (button && button->getHost() == this) button->setTarget(nullptr);
}
