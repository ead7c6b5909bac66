#pragma once

#include "src/battle/field/CRVLevelMachineSleep.h"

#include "engine/scene/Node.h"

#include <lua.hpp>

#include <cstdint>
#include <list>

// The battle's sleep service: a node (child of the battle field) whose
// clock runs in battle time and which resumes the script coroutines that
// sleep on it once their time has passed.
class CRVLuaSleep : public engine::Node {
public:
    // Autoreleased.
    static CRVLuaSleep* node();
    ~CRVLuaSleep() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The coroutine sleeps that many seconds of the clock; false (after a
    // failed check) for no coroutine or the main thread, which cannot
    // yield.
    bool doSleep(lua_State* thread, float seconds, int32_t id);
    // Every entry of that kind ends at the next update in which time has
    // passed.
    void walkUp(int32_t id);
    // Resumes every due entry, oldest first, and those the resumed
    // coroutines add.
    void dealWithSleep();
    // Drops every entry without resuming it.
    void clear();

    float getClock() const { return m_fClock; }
    size_t getSleepCount() const;
    bool hasSleep(int32_t id) const;

private:
    CRVLuaSleep();
    void resume(CRVLevelMachineSleep& entry);
    // Gives the coroutine's reference back.
    static void forget(CRVLevelMachineSleep& entry);
    void dropEntriesOf(lua_State* closing);
    static void stateClosing(lua_State* closing);

    float m_fClock = 0;
    std::list<CRVLevelMachineSleep> m_lstSleep;
    bool m_bWalking = false;
};
