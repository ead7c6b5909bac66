/*
 * Gives scripts a sprite that can carry a Box2D body and receive touches. The body wrapper in
 * m_body is the state most methods work on, and those that need it do nothing or answer nil when
 * it is absent. Touch registrations are counted, so the destructor can undo what setBody and
 * setEnableDrag added. The script table of the current level is found through the global
 * S_levelBase, and its functions decide whether a new body makes the sprite listen for touches.
 */
#include "src/scene/lua_ZRNSprite.h"

#include "src/scene/lua_b2Body.h"
#include "src/scene/lua_b2World.h"

#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "src/binding/LunarUserdata.h"
#include "src/binding/ObjectEntries.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"
#include "src/ui/lua_SpriteEntries.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

const char lua_ZRNSprite::className[] = "ZRNSprite";

// The null pair marks the end of the list and has to stay last.
Lunar<lua_ZRNSprite>::RegType lua_ZRNSprite::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUA_SPRITE_ENTRIES_TO_TOUCH_NAME,
    {"getB2Body", &lua_ZRNSprite::getB2Body},
    {"setGearJoint", &lua_ZRNSprite::setGearJoint},
    {"setEnableDrag", &lua_ZRNSprite::setEnableDrag},
    {"destroyMe", &lua_ZRNSprite::destroyMe},
    {"stripBody", &lua_ZRNSprite::stripBody},
    {"setAllMaskBit", &lua_ZRNSprite::setAllMaskBit},
    {"setAllCategoryBit", &lua_ZRNSprite::setAllCategoryBit},
    {nullptr, nullptr},
};

namespace {

engine::TouchDispatcher* dispatcher() {
    return engine::Director::sharedDirector()->getTouchDispatcher();
}

// The number in the field of the table on top, or -1.
int numberField(lua_State* L, const char* field) {
    lua_getfield(L, -1, field);
    // lua_isnumber also accepts numeric strings, and the cast cuts fractions: 2.7 becomes 2. A
    // real -1 cannot be told from a missing field.
    const int value = lua_isnumber(L, -1) ? static_cast<int>(lua_tonumber(L, -1)) : -1;
    lua_pop(L, 1);
    return value;
}

} // namespace

lua_ZRNSprite::lua_ZRNSprite(lua_State* L) : lua_Sprite(L) {}

lua_ZRNSprite::~lua_ZRNSprite() {
    // Each round lowers the counter by one, so there are as many removals as registrations and the
    // loop ends.
    while (m_nTouchRegistrations > 0)
        unregisterTouchEvent();
}

lua_ZRNSprite* lua_ZRNSprite::spriteWithBatchNode(engine::SpriteBatchNode* batch, const engine::Rect& rect) {
    auto* sprite = new lua_ZRNSprite();
    // The sprite is autoreleased, so a caller that wants to keep it has to retain it or add it to
    // a parent.
    sprite->autorelease();
    if (batch) {
        sprite->initWithTexture(batch->getTexture(), rect);
        sprite->setBatchNode(batch);
    }
    return sprite;
}

std::string lua_ZRNSprite::levelTableName(lua_State* L) {
    if (!L) return std::string();
    const int top = lua_gettop(L);
    lua_getglobal(L, "S_levelBase");
    std::string name;
    if (lua_istable(L, -1)) {
        const int scene = numberField(L, "scene");
        const int level = numberField(L, "level");
        // Both numbers are required: scene 3 and level 12 give "g_level_3_12", while a missing one
        // leaves the name empty.
        if (scene != -1 && level != -1) {
            char text[64];
            std::snprintf(text, sizeof text, "g_level_%d_%d", scene, level);
            name = text;
        }
    }
    lua_settop(L, top);
    return name;
}

void lua_ZRNSprite::setBody(lua_b2Body* body) {
    // The previous body is let go first; the new one then gets its link back to this sprite.
    m_body.reset(body);
    if (body) body->setNode(this);
    lua_State* L = g_pLuaState;
    // The handler is looked up by the sprite's script name, so the name must be set before the
    // body for touches to be registered here.
    if (!body || getLuaName().empty() || !L) return;
    const std::string table = levelTableName(L);
    if (table.empty()) return;
    const int top = lua_gettop(L);
    lua_getglobal(L, table.c_str());
    bool hasHandler = false;
    if (lua_istable(L, -1)) {
        // For a sprite named "box" in scene 3, level 12 this reads g_level_3_12.box_onBeganTouch.
        lua_getfield(L, -1, (getLuaName() + "_onBeganTouch").c_str());
        hasHandler = !lua_isnil(L, -1);
    }
    lua_settop(L, top);
    if (hasHandler) registerTouchEvent();
}

void lua_ZRNSprite::setLuaGlobal(lua_State* L, const std::string& name) {
    setLuaName(name);
    // The pushed object is what lua_setglobal takes off the stack again.
    pushMeToLua(L);
    lua_setglobal(L, name.c_str());
}

int lua_ZRNSprite::getLuaName(lua_State* L) {
    lua_pushstring(L, getLuaName().c_str());
    return 1;
}

void lua_ZRNSprite::registerTouchEvent() {
    dispatcher()->addStandardDelegate(this, kTouchPriority);
    ++m_nTouchRegistrations;
}

void lua_ZRNSprite::unregisterTouchEvent() {
    // Without a registration there is nothing to remove, and the counter stays at zero or above.
    if (m_nTouchRegistrations <= 0) return;
    dispatcher()->removeDelegate(this);
    --m_nTouchRegistrations;
}

int lua_ZRNSprite::callLevelFunction(const char* name, int results) {
    lua_State* L = g_pLuaState;
    const std::string table = levelTableName(L);
    // -1 reports that no level table could be named; otherwise the result is that of the call
    // helper.
    if (table.empty()) return -1;
    return lua_callGlobalTableFunction(L, table.c_str(), name, results);
}

int lua_ZRNSprite::stripBody(lua_State*) {
    stripBody();
    return 0;
}

void lua_ZRNSprite::stripBody() {
    // From here on the sprite counts as having no body: getB2Body answers nil and the bit setters
    // do nothing.
    m_body.reset();
}

void lua_ZRNSprite::setAllMaskBit(unsigned bits) {
    lua_b2Body* body = m_body.get();
    if (!body || !body->body()) return;
    body->setMaskBits(bits);
    // A sleeping body is left out of the simulation, so one at rest would not react to the new
    // mask until something woke it.
    body->body()->SetAwake(true);
}

void lua_ZRNSprite::setAllCategoryBit(unsigned bits) {
    if (lua_b2Body* body = m_body.get()) body->setCategoryBits(bits);
}

bool lua_ZRNSprite::containsTouchLocation(engine::Touch* touch) {
    const engine::Point local = convertTouchToNodeSpaceAR(touch);
    const engine::Point& anchor = getAnchorPointInPoints();
    // The converted point is relative to the anchor; adding the anchor makes it relative to the
    // lower left corner. (-10, 5) with an anchor at (50, 20) becomes (40, 25).
    return TestPoint(engine::Point(local.x + anchor.x, local.y + anchor.y));
}

int lua_ZRNSprite::containsTouchLocation(engine::Touch* touch, const engine::Point& relative, float radius) {
    if (containsTouchLocation(touch)) return 0;
    const engine::Point local = convertTouchToNodeSpace(touch);
    const engine::Size& size = getContentSize();
    // relative is a fraction of the content size: (0.5, 0.5) on a 100 by 40 sprite means the point
    // (50, 20).
    const float dx = local.x - relative.x * size.width;
    const float dy = local.y - relative.y * size.height;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // A hit has already returned 0, so adding 1 keeps a near miss at 1 or more. A distance of 7.4
    // within a radius of 10 gives 8; outside the radius the answer is -1.
    return distance < radius ? static_cast<int>(distance + 1) : -1;
}

int lua_ZRNSprite::pushMeToLua(lua_State* L) {
    Lunar<lua_ZRNSprite>::push(L, this, false);
    return 1;
}

int lua_ZRNSprite::getB2Body(lua_State* L) {
    lua_b2Body* body = m_body.get();
    if (!body || !body->body()) {
        lua_pushnil(L);
        return 1;
    }
    return body->pushMeToLua(L);
}

int lua_ZRNSprite::setGearJoint(lua_State* L) {
    auto* other = dynamic_cast<lua_ZRNSprite*>(getLunarEngineObject(L, 1));
    lua_b2Body* mine = m_body.get();
    lua_b2Body* theirs = other ? other->getBody() : nullptr;
    if (!mine || !theirs || !mine->body() || !theirs->body()) return 0;
    b2JointEdge* first = mine->body()->GetJointList();
    b2JointEdge* second = theirs->body()->GetJointList();
    lua_b2World* world = lua_b2World::shareWorld();
    // The gear couples the joint at the head of each body's list, so both bodies need a joint
    // beforehand. This sprite's body must also belong to the shared world, which creates the gear.
    if (!first || !second || !world || &world->world() != mine->body()->GetWorld()) return 0;
    b2GearJointDef gear;
    gear.bodyA = mine->body();
    gear.bodyB = theirs->body();
    gear.joint1 = first->joint;
    gear.joint2 = second->joint;
    gear.ratio = static_cast<float>(lua_tonumber(L, 2));
    world->CreateJoint(gear);
    return 0;
}

int lua_ZRNSprite::setEnableDrag(lua_State* L) {
    // Lua counts 0 as true, so only false, nil or a missing argument turns dragging off.
    m_bDragEnabled = lua_toboolean(L, 1) != 0;
    if (m_bDragEnabled)
        registerTouchEvent();
    else
        unregisterTouchEvent();
    return 0;
}

int lua_ZRNSprite::destroyMe(lua_State*) {
    destroyMe();
    return 0;
}

int lua_ZRNSprite::setAllMaskBit(lua_State* L) {
    // The cast wraps negative numbers: a script passing -1 sets every bit of the mask.
    setAllMaskBit(static_cast<unsigned>(lua_tointeger(L, 1)));
    return 0;
}

int lua_ZRNSprite::setAllCategoryBit(lua_State* L) {
    setAllCategoryBit(static_cast<unsigned>(lua_tointeger(L, 1)));
    return 0;
}
