/*
 * Ties a prop to its host by a retained reference that setHost alone changes; reset, the
 * destructor and, with the camera node off stage, onExit drop it by passing null.
 */
#include "src/battle/army/CRVProperty.h"

#include "src/battle/field/lua_CRVParallaxNode.h"

CRVProperty::~CRVProperty() {
    releaseMembers();
}

engine::Object* CRVProperty::copyWithZone(engine::CopyZone* zone) {
    // A zone object of this type is filled in place; otherwise a new prop is made and initialised
    // first.
    auto* target = zone && zone->object ? dynamic_cast<CRVProperty*>(zone->object) : nullptr;
    const bool made = target == nullptr;
    if (made) {
        target = new CRVProperty();
        target->Lua_ArmSprite::init();
    }
    copyInto(target, made);
    return target;
}

float CRVProperty::getActionRate(int) {
    return getAnimationRate();
}

void CRVProperty::reset() {
    lua_CRVSpriteAI::reset();
    setHost(nullptr);
}

void CRVProperty::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) setHost(nullptr);
    lua_CRVSpriteAI::onExit();
}

void CRVProperty::setHost(lua_CRVSpriteAI* host) {
    if (host == m_pHost) return;
    // Retaining before releasing keeps the new host alive even if the old one held its last
    // reference.
    if (host) host->retain();
    if (m_pHost) m_pHost->release();
    m_pHost = host;
}

void CRVProperty::releaseMembers() {
    setHost(nullptr);
}
