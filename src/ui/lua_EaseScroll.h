#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <map>

namespace engine {
class Action;
}

// A scroll layer's move kinds by block id: each block names an easing
// (0 ease-out with the rate, 1 back-out, 2 elastic-out with the rate as
// period, 3 exponential-out, 4 sine-out), a unit time and a step rate.
// An id without a block gives no move.
class lua_EaseScroll {
public:
    struct Block {
        int32_t kind = 0;
        float unitTime = 0;
        float rate = 0;
        float stepRate = 0;
    };

    void addBlock(int32_t id, int32_t kind, float unitTime, float rate, float stepRate);
    // The block's move to target over time (the unit time when negative);
    // null for an unknown id or kind.
    engine::Action* getMove(int32_t id, const engine::Point& target, float time) const;
    // 0 for an unknown id.
    float getUnitTime(int32_t id) const;
    float getStepRate(int32_t id) const;
    bool hasBlock(int32_t id) const { return m_blocks.count(id) != 0; }

private:
    std::map<int32_t, Block> m_blocks; // ordered by id, not by address
};
