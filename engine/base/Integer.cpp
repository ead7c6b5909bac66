/*
 * Creates, copies and compares boxed ints; create() returns an autoreleased object, while
 * copyWithZone() fills the zone's Integer or returns a new one without autoreleasing it.
 */
#include "engine/base/Integer.h"

namespace engine {

Integer* Integer::create(int value) {
    auto* p = new Integer(value);
    p->autorelease();
    return p;
}

Object* Integer::copyWithZone(CopyZone* zone) {
    if (zone && zone->object) {
        if (auto* target = dynamic_cast<Integer*>(zone->object)) {
            target->m_nValue = m_nValue;
            return target;
        }
    }
    return new Integer(m_nValue);
}

bool Integer::isEqual(const Object* other) const {
    auto* p = dynamic_cast<const Integer*>(other);
    return p && p->m_nValue == m_nValue;
}

} // namespace engine
