#pragma once

#include "src/binding/Lunar.h"
#include "src/binding/LunarFacade.h"

// Script class Director: a stateless facade over the engine director. Its
// script "release" deletes the facade; the userdata a script still holds
// then answers that the object was released.
class lua_Director : public LunarFacade {
public:
    static const char className[];
    static Lunar<lua_Director>::RegType methods[];

    lua_Director() = default;
    explicit lua_Director(lua_State*) {}
    ~lua_Director() override = default;

    int runWithScene(lua_State* L);
    int getWinSize(lua_State* L);
    int replaceScene(lua_State* L);
    int pause(lua_State* L);
    int resume(lua_State* L);
    int release(lua_State* L);
    int _end(lua_State* L);
    int setAnimationInterval(lua_State* L);
    int getDeltaTime(lua_State* L);
    int cleanTimeAccum(lua_State* L);
    int setDispatchEvents(lua_State* L);
    int setIsTimeAccumEnable(lua_State* L);
    int getIsTimeAccumEnable(lua_State* L);
    int getNoTouchTime(lua_State* L);

protected:
    virtual void OnEnd() {}
};
