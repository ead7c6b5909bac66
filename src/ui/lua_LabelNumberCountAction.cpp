/*
 * Animates a number in a label by rewriting its text as the action progresses. Starting the action
 * shows the first value, and each update then interpolates between the two ends and calls show
 * only when the whole number differs from the last one shown. The target must implement
 * engine::LabelProtocol, which show checks each time. Copies and reversed actions are built from
 * the duration and the two end values alone.
 */
#include "src/ui/lua_LabelNumberCountAction.h"

#include "engine/label/LabelProtocol.h"
#include "engine/scene/Node.h"
#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_LabelSupport.h"

#include <cstdio>

const char lua_LabelNumberCountAction::className[] = "LabelNumberCountAction";

Lunar<lua_LabelNumberCountAction>::RegType lua_LabelNumberCountAction::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_LabelNumberCountAction::initWithDuration},
    {"create", &lua_LabelNumberCountAction::create},
    {"reverse", &lua_LabelNumberCountAction::reverse},
    {nullptr, nullptr},
};

lua_LabelNumberCountAction* lua_LabelNumberCountAction::create(float duration, std::int32_t from,
                                                               std::int32_t to) {
    auto* action = new lua_LabelNumberCountAction();
    action->initWithDuration(duration, from, to);
    // The autorelease pool holds the only reference, so a caller that keeps the action must retain
    // it.
    action->autorelease();
    return action;
}

lua_LabelNumberCountAction::lua_LabelNumberCountAction(lua_State*) {
    autorelease();
}

bool lua_LabelNumberCountAction::initWithDuration(float duration, std::int32_t from, std::int32_t to) {
    if (!engine::IntervalAction::initWithDuration(duration)) return false;
    m_from = from;
    m_to = to;
    return true;
}

engine::Object* lua_LabelNumberCountAction::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    auto* copy = engine::copyTargetFromZone<lua_LabelNumberCountAction>(zone, local);
    engine::IntervalAction::copyWithZone(&local);
    // Only the settings are carried over; the difference and the last shown value are worked out
    // again when the copy starts.
    copy->initWithDuration(m_fDuration, m_from, m_to);
    return copy;
}

void lua_LabelNumberCountAction::show(std::int32_t value) {
    // A missing target fails this cast just as a target that is not a label does, and both are
    // reported.
    auto* label = dynamic_cast<engine::LabelProtocol*>(m_pTarget);
    if (!label) {
        reportLabelCheck("LabelProtocol only!");
        return;
    }
    char text[32];
    // The cast to long matches %ld whatever type std::int32_t is; the longest value, -2147483648,
    // fits the buffer easily.
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    label->setString(text);
}

void lua_LabelNumberCountAction::startWithTarget(engine::Node* target) {
    // The base call comes first because show needs the target to be set.
    engine::IntervalAction::startWithTarget(target);
    m_delta = m_to - m_from;
    show(m_from);
    m_last = m_from;
}

void lua_LabelNumberCountAction::update(float t) {
    if (!m_pTarget) return;
    // The finished action shows the exact end value, independent of t and its rounding.
    if (isDone()) {
        if (m_last != m_to) {
            m_last = m_to;
            show(m_to);
        }
        return;
    }
    // Truncates toward zero: from 10 to 0 at t = 0.25 gives 7.5 and shows 7. Doubles keep every
    // 32-bit integer exact, which float does not above 16777216.
    const auto value = static_cast<std::int32_t>(double(m_from) + double(m_delta) * double(t));
    if (value == m_last) return;
    m_last = value;
    show(value);
}

engine::FiniteTimeAction* lua_LabelNumberCountAction::reverse() {
    return create(m_fDuration, m_to, m_from);
}

int lua_LabelNumberCountAction::pushMeToLua(lua_State* L) {
    Lunar<lua_LabelNumberCountAction>::push(L, this, false);
    return 1;
}

int lua_LabelNumberCountAction::getObject(lua_State* L) {
    lua_pushlightuserdata(L, static_cast<engine::Object*>(this));
    return 1;
}

int lua_LabelNumberCountAction::initWithDuration(lua_State* L) {
    // lua_tonumber gives 0 for a missing or non-numeric argument, so no script error is raised
    // here.
    lua_pushboolean(L, initWithDuration(static_cast<float>(lua_tonumber(L, 1)),
                                        static_cast<std::int32_t>(lua_tonumber(L, 2)),
                                        static_cast<std::int32_t>(lua_tonumber(L, 3))));
    return 1;
}

int lua_LabelNumberCountAction::create(lua_State* L) {
    lua_LabelNumberCountAction* action =
        create(static_cast<float>(lua_tonumber(L, 1)), static_cast<std::int32_t>(lua_tonumber(L, 2)),
               static_cast<std::int32_t>(lua_tonumber(L, 3)));
    return action->pushMeToLua(L);
}

int lua_LabelNumberCountAction::reverse(lua_State* L) {
    return reverse()->pushMeToLua(L);
}
