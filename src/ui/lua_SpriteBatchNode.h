#pragma once

#include "engine/sprite/SpriteBatchNode.h"
#include "src/binding/Lunar.h"

// Script class SpriteBatchNode: the engine batch node.
class lua_SpriteBatchNode : public engine::SpriteBatchNode {
public:
    static const char className[];
    static Lunar<lua_SpriteBatchNode>::RegType methods[];

    static constexpr unsigned kScriptCapacity = 16;
    static constexpr unsigned kFactoryCapacity = 29;

    lua_SpriteBatchNode() = default;
    // With a file: initialised and autoreleased; without, neither.
    explicit lua_SpriteBatchNode(lua_State* L);

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    int addChild(lua_State* L);
    int batchNodeWithFile(lua_State* L);
    using engine::SpriteBatchNode::addChild;
};
