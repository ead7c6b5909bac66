/*
 * An action that, when executed, asks the current battle field to create a sprite from stored
 * arguments and then reports the result to an optional completion callback.
 */
#include "src/battle/field/CreateSpriteCallback.h"

#include "src/battle/field/lua_RVBattleField.h"

CreateSpriteCallback* CreateSpriteCallback::create(float column, float row, const std::string& name,
                                                   int level, engine::Object* target,
                                                   engine::SEL_CallFuncND selector) {
    auto* action = new CreateSpriteCallback();
    action->initWithTarget(target);
    action->m_fColumn = column;
    action->m_fRow = row;
    action->m_strName = name;
    action->m_nLevel = level;
    // Without a target the selector is dropped.
    action->m_pCompletion = target ? selector : nullptr;
    action->autorelease();
    return action;
}

void CreateSpriteCallback::execute() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    engine::Node* unit =
        field ? field->createSprite(m_fColumn, m_fRow, m_strName, "", m_nLevel, true) : nullptr;
    // The sprite is created before this check, so a missing callback does not prevent it.
    if (!m_pSelectorTarget || !m_pCompletion) return;
    // Holds the target through the callback, which might release it. The unit passed is null when
    // there is no current field.
    engine::RefPtr<engine::Object> keep(m_pSelectorTarget);
    engine::invokeCallback(keep.get(), m_pCompletion, getTarget(), static_cast<void*>(unit));
}

engine::Object* CreateSpriteCallback::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    CreateSpriteCallback* copy = engine::copyTargetFromZone<CreateSpriteCallback>(zone, local);
    // The base class copies its part through the same zone, before this class's own fields are
    // added.
    engine::CallFunc::copyWithZone(&local);
    copy->m_fColumn = m_fColumn;
    copy->m_fRow = m_fRow;
    copy->m_strName = m_strName;
    copy->m_nLevel = m_nLevel;
    copy->m_pCompletion = m_pCompletion;
    return copy;
}
