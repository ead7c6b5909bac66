#pragma once

struct lua_State;

// A two-component vector for scripts (not registered as a script class):
// Set(x, y) with exactly two arguments, Get() answers x and y.
class lua_b2Vec2 {
public:
    int Set(lua_State* L);
    int Get(lua_State* L);
    float x = 0;
    float y = 0;
};
