#pragma once

#include "engine/base/Object.h"

namespace engine {

// An integer value for the containers.
class Integer : public Object {
public:
    explicit Integer(int value = 0) : m_nValue(value) {}
    static Integer* create(int value);
    int getValue() const { return m_nValue; }

    Object* copyWithZone(CopyZone* zone) override;
    bool isEqual(const Object* other) const override;

private:
    int m_nValue;
};

} // namespace engine
