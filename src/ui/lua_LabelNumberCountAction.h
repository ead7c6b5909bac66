#pragma once

#include "engine/actions/IntervalAction.h"
#include "src/binding/Lunar.h"

#include <cstdint>

// Script class LabelNumberCountAction: counts its target label's number
// from one value to another over its duration, setting the text only when
// the shown integer changes.
class lua_LabelNumberCountAction : public engine::IntervalAction {
public:
    static const char className[];
    static Lunar<lua_LabelNumberCountAction>::RegType methods[];

    // An autoreleased, initialised action.
    static lua_LabelNumberCountAction* create(float duration, std::int32_t from, std::int32_t to);

    lua_LabelNumberCountAction() = default;
    // From = to = 0; scripts call initWithDuration or create. Autoreleased,
    // as every script constructor's object is.
    explicit lua_LabelNumberCountAction(lua_State* L);

    // False when the interval initialisation fails.
    bool initWithDuration(float duration, std::int32_t from, std::int32_t to);
    std::int32_t getFrom() const { return m_from; }
    std::int32_t getTo() const { return m_to; }
    std::int32_t getLastShown() const { return m_last; }

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float t) override;
    int pushMeToLua(lua_State* L) override;
    void startWithTarget(engine::Node* target) override;
    engine::FiniteTimeAction* reverse() override;
    int getObject(lua_State* L);

    // --- script methods ---
    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);

    using engine::IntervalAction::initWithDuration;

private:
    void show(std::int32_t value);

    std::int32_t m_from = 0;
    std::int32_t m_to = 0;
    std::int32_t m_delta = 0;
    std::int32_t m_last = 0;
};
