/*
 * Keeps a table of scroll settings by id and builds from an entry a fresh MoveTo wrapped in the
 * easing that the entry's kind selects.
 */
#include "src/ui/lua_EaseScroll.h"

#include "engine/actions/EaseBack.h"
#include "engine/actions/EaseElastic.h"
#include "engine/actions/EaseExponential.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/EaseSine.h"
#include "engine/actions/MoveTo.h"

void lua_EaseScroll::addBlock(int32_t id, int32_t kind, float unitTime, float rate, float stepRate) {
    // Adding an id again replaces its whole block.
    m_blocks[id] = Block{kind, unitTime, rate, stepRate};
}

engine::Action* lua_EaseScroll::getMove(int32_t id, const engine::Point& target, float time) const {
    auto at = m_blocks.find(id);
    if (at == m_blocks.end()) return nullptr;
    const Block& block = at->second;
    // With a unit time of 0.5, a time of -1 becomes 0.5, while 0 stays 0.
    if (time < 0) time = block.unitTime;
    switch (block.kind) {
    case 0:
        return engine::EaseOut::create(engine::MoveTo::create(time, target), block.rate);
    case 1:
        return engine::EaseBackOut::create(engine::MoveTo::create(time, target));
    case 2:
        // Here the rate serves as the elastic period, not as an exponent.
        return engine::EaseElasticOut::create(engine::MoveTo::create(time, target), block.rate);
    case 3:
        return engine::EaseExponentialOut::create(engine::MoveTo::create(time, target));
    case 4:
        return engine::EaseSineOut::create(engine::MoveTo::create(time, target));
    default:
        return nullptr;
    }
}

float lua_EaseScroll::getUnitTime(int32_t id) const {
    auto at = m_blocks.find(id);
    return at == m_blocks.end() ? 0 : at->second.unitTime;
}

float lua_EaseScroll::getStepRate(int32_t id) const {
    auto at = m_blocks.find(id);
    // A stored step rate of 0 looks the same as an unknown id; hasBlock tells them apart.
    return at == m_blocks.end() ? 0 : at->second.stepRate;
}
