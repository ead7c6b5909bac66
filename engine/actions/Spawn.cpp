#include "engine/actions/Spawn.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"

#include <algorithm>

namespace engine {

Spawn::~Spawn() {
    if (m_pOne) m_pOne->release();
    if (m_pTwo) m_pTwo->release();
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    auto* spawn = new Spawn();
    if (!spawn->initWithTwoActions(one, two)) {
        delete spawn;
        return nullptr;
    }
    spawn->autorelease();
    return spawn;
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    FiniteTimeAction* folded = nullptr;
    std::size_t count = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        folded = folded ? createWithTwoActions(folded, action) : action;
        ++count;
    }
    if (count == 1) return createWithTwoActions(folded, DelayTime::create(0));
    return static_cast<Spawn*>(folded);
}

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    ENGINE_ASSERT(one && two, "Spawn needs two actions");
    if (!one || !two) return false;
    float d1 = one->getDuration();
    float d2 = two->getDuration();
    IntervalAction::initWithDuration(std::max(d1, d2));
    if (d1 > d2) {
        two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    } else if (d2 > d1) {
        one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    }
    one->retain();
    two->retain();
    if (m_pOne) m_pOne->release();
    if (m_pTwo) m_pTwo->release();
    m_pOne = one;
    m_pTwo = two;
    return true;
}

Object* Spawn::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Spawn* copy = copyTargetFromZone<Spawn>(zone, local);
    IntervalAction::copyWithZone(&local);
    FiniteTimeAction* one = copyAction(m_pOne);
    FiniteTimeAction* two = copyAction(m_pTwo);
    if (one && two) copy->initWithTwoActions(one, two);
    if (one) one->release();
    if (two) two->release();
    return copy;
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (m_pOne) m_pOne->startWithTarget(target);
    if (m_pTwo) m_pTwo->startWithTarget(target);
}

void Spawn::stop() {
    if (m_pOne) m_pOne->stop();
    if (m_pTwo) m_pTwo->stop();
    IntervalAction::stop();
}

void Spawn::update(float t) {
    if (m_pOne) m_pOne->update(t);
    if (m_pTwo) m_pTwo->update(t);
}

FiniteTimeAction* Spawn::reverse() {
    if (!m_pOne || !m_pTwo) return nullptr;
    FiniteTimeAction* one = m_pOne->reverse();
    FiniteTimeAction* two = m_pTwo->reverse();
    if (!one || !two) return nullptr;
    return createWithTwoActions(one, two);
}

} // namespace engine
