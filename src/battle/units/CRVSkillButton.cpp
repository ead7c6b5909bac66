/*
 * Holds the hero link and the hold counter shared by wake buttons.
 */
#include "src/battle/units/CRVSkillButton.h"

#include "src/battle/units/lua_CRVSpriteRole.h"

bool CRVSkillButton::m_bAllDisable = false;

CRVSkillButton::~CRVSkillButton() {
    setHost(nullptr);
}

bool CRVSkillButton::remand(bool hold) {
    // Two holds answer true, then false; two releases then answer false, then true.
    if (hold) return m_nRemandCount++ == 0;
    if (m_nRemandCount > 0) --m_nRemandCount;
    return m_nRemandCount == 0;
}

void CRVSkillButton::setTarget(lua_CRVSpriteRole* hero) {
    setHost(hero);
}

void CRVSkillButton::setHost(lua_CRVSpriteRole* hero) {
    if (hero == m_pHost) return;
    // Retained before the old hero is released.
    if (hero) hero->retain();
    if (m_pHost) m_pHost->release();
    m_pHost = hero;
}
