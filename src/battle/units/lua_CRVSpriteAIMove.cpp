// The unit's members that forward to its movement module.
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

using engine::Point;

void lua_CRVSpriteAI::resetMove() {
    if (m_pMove) m_pMove->reset();
}

void lua_CRVSpriteAI::setEnableMove(bool enable) {
    if (m_pMove) m_pMove->setEnableMove(enable);
}

bool lua_CRVSpriteAI::getEnableMove() const {
    // Without a movement module the unit counts as unable to move, and the other yes-or-no queries
    // here answer false as well.
    return m_pMove && m_pMove->getEnableMove();
}

void lua_CRVSpriteAI::stopMove() {
    if (!m_pMove) return;
    // Three nulls and status 0 mean no destination. It is cleared before the module is stopped, so
    // no target is left to resume.
    m_pMove->setMoveDestn(nullptr, nullptr, nullptr, 0);
    m_pMove->stop();
}

void lua_CRVSpriteAI::move() {
    if (m_pMove) m_pMove->go();
}

void lua_CRVSpriteAI::runs() {
    if (m_pMove) m_pMove->runs();
}

Point lua_CRVSpriteAI::getMoveSpeed() const {
    return m_pMove ? m_pMove->getMoveSpeed() : Point();
}

bool lua_CRVSpriteAI::isMoving() const {
    return m_pMove && m_pMove->isMoving();
}

bool lua_CRVSpriteAI::isMovingDestn() const {
    return m_pMove && m_pMove->isMovingDestn();
}

int lua_CRVSpriteAI::getMoveDirection() const {
    // A unit without a movement module reports direction 1, never 0, so callers can multiply by
    // it.
    return m_pMove ? m_pMove->getMoveDirection() : 1;
}

void lua_CRVSpriteAI::setMoveDirection(int direction) {
    if (m_pMove) m_pMove->setMoveDirection(direction);
}

void lua_CRVSpriteAI::setMoveDestn(engine::Node* node, const Point* point, std::function<Point()> source,
                                   int status) {
    // The source function is taken by value and moved on, which spares a copy of whatever it
    // captured.
    if (m_pMove) m_pMove->setMoveDestn(node, point, std::move(source), status);
}

void lua_CRVSpriteAI::stopMoveDestn() {
    // Drops only the destination. Unlike stopMove, it does not call stop on the module.
    if (m_pMove) m_pMove->setMoveDestn(nullptr, nullptr, nullptr, 0);
}

bool lua_CRVSpriteAI::isRemoteMove() const {
    return m_pMove && m_pMove->isRemote();
}

bool lua_CRVSpriteAI::isFlashMove() const {
    return m_pMove && m_pMove->isFlash();
}
