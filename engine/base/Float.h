/*
 * Wraps one float as an Object; the value is set at construction and changes later only when
 * copyWithZone() writes into a target.
 */
#pragma once

#include "engine/base/Object.h"

namespace engine {

// A floating-point value for the containers.
class Float : public Object {
public:
    explicit Float(float value = 0) : m_fValue(value) {}
    static Float* create(float value);
    float getValue() const { return m_fValue; }

    Object* copyWithZone(CopyZone* zone) override;
    bool isEqual(const Object* other) const override;

private:
    float m_fValue;
};

} // namespace engine
