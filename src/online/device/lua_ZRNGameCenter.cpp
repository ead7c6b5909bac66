/*
 * Gives scripts a ZRNGameCenter object whose calls reach no service: three of them answer false,
 * and the submit calls and showGameCenter return no value at all. The methods keep no state; the
 * objects share only a pointer to the newest one.
 */
#include "src/online/device/lua_ZRNGameCenter.h"

namespace {

lua_ZRNGameCenter* g_shared = nullptr;

int answerFalse(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
}

} // namespace

const char lua_ZRNGameCenter::className[] = "ZRNGameCenter";

Lunar<lua_ZRNGameCenter>::RegType lua_ZRNGameCenter::methods[] = {
    {"init", &lua_ZRNGameCenter::init},
    {"showLeaderBoard", &lua_ZRNGameCenter::showLeaderBoard},
    {"submitLeaderBoard", &lua_ZRNGameCenter::submitLeaderBoard},
    {"showAchievement", &lua_ZRNGameCenter::showAchievement},
    {"submitAchievement", &lua_ZRNGameCenter::submitAchievement},
    {"showGameCenter", &lua_ZRNGameCenter::showGameCenter},
    {nullptr, nullptr},
};

lua_ZRNGameCenter::lua_ZRNGameCenter() {
    g_shared = this;
}

lua_ZRNGameCenter::lua_ZRNGameCenter(lua_State*) : lua_ZRNGameCenter() {}

// The shared pointer never outlives its object.
lua_ZRNGameCenter::~lua_ZRNGameCenter() {
    // An older object may go after a newer one was made. With A made, then B, destroying A must
    // leave the pointer at B, so only the current object clears it.
    if (g_shared == this) g_shared = nullptr;
}

lua_ZRNGameCenter* lua_ZRNGameCenter::shareGameCenter() {
    return g_shared;
}

int lua_ZRNGameCenter::init(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNGameCenter::showLeaderBoard(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNGameCenter::submitLeaderBoard(lua_State*) {
    return 0;
}

int lua_ZRNGameCenter::showAchievement(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNGameCenter::submitAchievement(lua_State*) {
    return 0;
}

int lua_ZRNGameCenter::showGameCenter(lua_State*) {
    return 0;
}
