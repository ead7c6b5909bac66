#pragma once

#include "src/ui/lua_Sprite.h"

#include "engine/base/Object.h"

#include <string>

class lua_b2Body;

namespace engine {
class Rect;
class SpriteBatchNode;
} // namespace engine

// Script class "ZRNSprite": a sprite that follows a physics body, with a
// gear joint to another such sprite, dragging and the touch callbacks of
// the level script. The class is not registered for scripts.
class lua_ZRNSprite : public lua_Sprite {
public:
    static const char className[];
    static Lunar<lua_ZRNSprite>::RegType methods[];
    // The standard touch priority of a dragged or level-touched sprite.
    static constexpr int kTouchPriority = 10;

    lua_ZRNSprite() = default;
    explicit lua_ZRNSprite(lua_State* L);
    ~lua_ZRNSprite() override;

    static lua_ZRNSprite* spriteWithBatchNode(engine::SpriteBatchNode* batch, const engine::Rect& rect);

    virtual void initInfo() {}
    // Keeps the body (weakly); with a script name and a level function
    // "<name>_onBeganTouch", registers for touches.
    virtual void setBody(lua_b2Body* body);
    virtual void setLuaGlobal(lua_State* L, const std::string& name);
    virtual int getLuaName(lua_State* L);
    using engine::Node::getLuaName;
    virtual void registerTouchEvent();
    virtual void unregisterTouchEvent();
    // The level table's function of that name.
    virtual int callLevelFunction(const char* name, int results);
    virtual void destroyMe() {}
    virtual void step() {}
    virtual void startDrag() {}
    virtual void endDrag() {}
    virtual void BeginContact() {}
    virtual void EndContact() {}
    virtual void PreSolve() {}
    virtual void PostSolve() {}
    virtual int stripBody(lua_State* L);
    virtual void stripBody();
    virtual void setAllMaskBit(unsigned bits);
    virtual void setAllCategoryBit(unsigned bits);

    lua_b2Body* getBody() const { return m_body.get(); }
    bool IsTouchRegistered() const { return m_nTouchRegistrations > 0; }
    bool isDragEnabled() const { return m_bDragEnabled; }
    // The touch against the sprite in its own space (anchor relative).
    bool containsTouchLocation(engine::Touch* touch) override;
    // 0 on the sprite; else the distance to its point at the relative
    // position plus 1 when below the radius; -1 when not.
    int containsTouchLocation(engine::Touch* touch, const engine::Point& relative, float radius);
    // The name of the level table, "g_level_<scene>_<level>", or empty.
    static std::string levelTableName(lua_State* L);

    int pushMeToLua(lua_State* L) override;
    int getB2Body(lua_State* L);
    int setGearJoint(lua_State* L);
    int setEnableDrag(lua_State* L);
    int destroyMe(lua_State* L);
    int setAllMaskBit(lua_State* L);
    int setAllCategoryBit(lua_State* L);

private:
    engine::WeakRef<lua_b2Body> m_body;
    bool m_bDragEnabled = false;
    int m_nTouchRegistrations = 0;
};
