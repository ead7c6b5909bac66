#pragma once

#include "engine/scene/Scene.h"
#include "src/binding/Lunar.h"

// Script class Scene; once its entering transition has finished, the
// global "onEnterTransitionDidFinish" (when there is one) gets the scene.
class lua_Scene : public engine::Scene {
public:
    static const char className[];
    static Lunar<lua_Scene>::RegType methods[];

    lua_Scene() = default;
    explicit lua_Scene(lua_State* L);

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    // A scene with the same node state and subtree.
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    void onEnterTransitionDidFinish() override;
};
