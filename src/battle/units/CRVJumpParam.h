#pragma once

#include "engine/base/Object.h"

// A jump request handed to a unit's addJumpEffect: whether the unit goes
// up or falls, and whether the effect shows.
class CRVJumpParam : public engine::Object {
public:
    enum Slot { enumUpOrFall = 0, enumShowFlag = 1 };

    // Autoreleased.
    static CRVJumpParam* create(int upOrFall, int showFlag);

    int get(Slot slot) const { return m_values[slot]; }
    int getUpOrFall() const { return m_values[enumUpOrFall]; }
    int getShowFlag() const { return m_values[enumShowFlag]; }

private:
    int m_values[2] = {0, 0};
};
