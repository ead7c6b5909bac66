/*
 * Keeps one retain on the target from setTarget until replacement or destruction; copies delegate
 * to the main constructor and so take their own.
 */
#include "src/battle/field/CallBackPack.h"

#include "engine/base/Object.h"

CallBackPack::CallBackPack(engine::Object* target, engine::SEL_CallFunc function) : m_pFunction(function) {
    setTarget(target);
}

CallBackPack::CallBackPack(const CallBackPack& other) : CallBackPack(other.m_pTarget, other.m_pFunction) {}

CallBackPack::~CallBackPack() {
    if (m_pTarget) m_pTarget->release();
}

void CallBackPack::setTarget(engine::Object* target) {
    if (target == m_pTarget) return;
    // Retained before the old target is released, in case that release drops the last other
    // reference to the new one.
    if (target) target->retain();
    if (m_pTarget) m_pTarget->release();
    m_pTarget = target;
}

void CallBackPack::call() const {
    if (m_pTarget && m_pFunction) engine::invokeCallback(m_pTarget, m_pFunction);
}
