/*
 * Creates, copies and compares boxed floats; copying writes into the zone's object when that is a
 * Float, and otherwise returns a new one.
 */
#include "engine/base/Float.h"

namespace engine {

Float* Float::create(float value) {
    auto* p = new Float(value);
    p->autorelease();
    return p;
}

Object* Float::copyWithZone(CopyZone* zone) {
    if (zone && zone->object) {
        if (auto* target = dynamic_cast<Float*>(zone->object)) {
            target->m_fValue = m_fValue;
            return target;
        }
    }
    return new Float(m_fValue);
}

bool Float::isEqual(const Object* other) const {
    auto* p = dynamic_cast<const Float*>(other);
    // Exact comparison: a NaN equals nothing, itself included.
    return p && p->m_fValue == m_fValue;
}

} // namespace engine
