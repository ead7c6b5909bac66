#pragma once

#include "src/binding/Lunar.h"

// Script class ZRNGameCenter: leaderboards and achievements, which this
// system does not offer (the queries answer false).
class lua_ZRNGameCenter {
public:
    static const char className[];
    static Lunar<lua_ZRNGameCenter>::RegType methods[];

    lua_ZRNGameCenter();
    explicit lua_ZRNGameCenter(lua_State*);
    ~lua_ZRNGameCenter();

    // The last object scripts made, or null once it is collected.
    static lua_ZRNGameCenter* shareGameCenter();

    int init(lua_State* L);
    int showLeaderBoard(lua_State* L);
    int submitLeaderBoard(lua_State* L);
    int showAchievement(lua_State* L);
    int submitAchievement(lua_State* L);
    int showGameCenter(lua_State* L);
};
