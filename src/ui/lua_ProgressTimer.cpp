/*
 * Draws a progress timer in one of two modes. Without nine-slice mode the engine shapes the bar or
 * dial from its sprite, with a type table translating codes and names into engine settings. In
 * nine-slice mode the percentage becomes a rectangle in world coordinates, and visit pushes it as
 * a clip around the drawing of the child and pops it afterwards. The mode flag must be on before
 * the nine-slice child is made by frame name, and the type code decides which edge the clip grows
 * from.
 */
#include "src/ui/lua_ProgressTimer.h"

#include "engine/base/Assert.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/NineSliceSprite.h"
#include "src/binding/NodeMethods.h"
#include "src/ui/qelCopyChildNodes.h"
#include "src/ui/qelUiCliperMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using engine::Point;

const char lua_ProgressTimer::className[] = "ProgressTimer";

Lunar<lua_ProgressTimer>::RegType lua_ProgressTimer::methods[] = {
    LUA_NODE_METHODS,
    {"getPercentage", &lua_ProgressTimer::getPercentage},
    {"setPercentage", &lua_ProgressTimer::setPercentage},
    {"initWithFile", &lua_ProgressTimer::initWithFile},
    {"setType", &lua_ProgressTimer::setType},
    {"initWithScale9SpriteBySpriteFrameName", &lua_ProgressTimer::initWithScale9SpriteBySpriteFrameName},
    {nullptr, nullptr},
};

namespace {

// The midpoint is where filling starts and the rate says which axes change with the percentage:
// "lr" starts at the left edge, x = 0, and changes only x.
struct TypeSetting {
    const char* name;
    engine::ProgressTimer::Type kind;
    Point midpoint, rate;
};

// By code 0 to 5.
const TypeSetting kTypes[] = {
    {"ccw", engine::ProgressTimer::kTypeRadial, {0.5f, 0.5f}, {1, 1}},
    {"cw", engine::ProgressTimer::kTypeRadial, {0.5f, 0.5f}, {1, 1}},
    {"lr", engine::ProgressTimer::kTypeBar, {0, 0}, {1, 0}},
    {"rl", engine::ProgressTimer::kTypeBar, {1, 0}, {1, 0}},
    {"bt", engine::ProgressTimer::kTypeBar, {0, 0}, {0, 1}},
    {"tb", engine::ProgressTimer::kTypeBar, {0, 1}, {0, 1}},
};
// Must equal the number of rows in kTypes, since both the range test and the name search rely on
// it.
constexpr int kTypeCount = 6;

engine::SpriteFrame* frameOrDefault(const std::string& name) {
    return engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name, true);
}

} // namespace

lua_ProgressTimer::lua_ProgressTimer() = default;

lua_ProgressTimer::lua_ProgressTimer(lua_State* L) {
    initFromScriptArguments(L);
    autorelease();
}

lua_ProgressTimer::~lua_ProgressTimer() = default;

void lua_ProgressTimer::initFromScriptArguments(lua_State* L) {
    if (lua_gettop(L) < 1 || lua_isnil(L, 1)) {
        init();
        return;
    }
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) return;
    // A number argument is turned into a string in place by lua_tostring, and the type test above
    // rules out a null pointer here.
    const std::string image = lua_tostring(L, 1);
    if (image.find('/') != std::string::npos) {
        initWithSprite(engine::Sprite::create(image));
    } else {
        engine::SpriteFrame* frame = frameOrDefault(image);
        if (!frame) return;
        initWithSpriteFrame(frame);
    }
    if (lua_gettop(L) >= 2 && lua_type(L, 2) == LUA_TSTRING) setType(std::string(lua_tostring(L, 2)));
}

// --- types ---

void lua_ProgressTimer::setType(int code) {
    // Stored even when out of range, because updateClip reads the code and copies pass it on.
    m_nTypeCode = code;
    if (code < 0 || code >= kTypeCount) return;
    const TypeSetting& t = kTypes[code];
    engine::ProgressTimer::setType(t.kind);
    setMidpoint(t.midpoint);
    setBarChangeRate(t.rate);
    // A code sets the reverse flag only for "ccw".
    if (code == kCCW) setReverseDirection(true);
}

void lua_ProgressTimer::setType(const std::string& name) {
    if (m_bUse9Sprite) return;
    for (int code = 0; code < kTypeCount; ++code) {
        if (name != kTypes[code].name) continue;
        setType(code);
        // The code overload only ever turns the flag on, so going from "ccw" to "cw" would
        // otherwise stay reversed.
        setReverseDirection(code == kCCW);
        return;
    }
    engine::ProgressTimer::setType(kTypeBar);
}

bool lua_ProgressTimer::initWithSpriteFrame(engine::SpriteFrame* frame) {
    return initWithSprite(engine::Sprite::createWithSpriteFrame(frame));
}

// --- nine-slice mode ---

void lua_ProgressTimer::initWithScale9Sprite(engine::NineSliceSprite* sprite) {
    ENGINE_ASSERT(sprite != nullptr, "");
    if (!sprite) return;
    // A different earlier child is removed first, so the two never draw together. The member is a
    // plain pointer; the parent's child list keeps the sprite alive.
    if (m_pScale9Sprite && m_pScale9Sprite != sprite) m_pScale9Sprite->removeFromParentAndCleanup(true);
    m_pScale9Sprite = sprite;
    if (!sprite->getParent()) addChild(sprite);
    // Size and anchor make the child cover the area that updateClip measures from the timer's own
    // (0, 0).
    sprite->setContentSize(getContentSize());
    sprite->setAnchorPoint(Point(0, 0));
}

bool lua_ProgressTimer::initWithScale9SpriteBySpriteFrameName(const std::string& frameName) {
    if (!m_bUse9Sprite) return false;
    // The old child goes before the lookup, so a failed lookup leaves nine-slice mode on with no
    // child.
    if (m_pScale9Sprite) {
        m_pScale9Sprite->removeFromParentAndCleanup(true);
        m_pScale9Sprite = nullptr;
    }
    engine::SpriteFrame* frame = frameName.empty() ? nullptr : frameOrDefault(frameName);
    ENGINE_ASSERT(frame != nullptr, "");
    if (!frame) return false;
    engine::NineSliceSprite* sprite = engine::NineSliceSprite::createWithSpriteFrame(frame);
    if (!sprite) return false;
    m_s9SpriteFrameName = frameName;
    initWithScale9Sprite(sprite);
    setIsUse9Sprite(true);
    return true;
}

// Turns the filled share into two opposite corners. With width 200 and 25 percent, kLR spans x
// from 0 to 50 and kRL from 150 to 200. Radial codes have no such rectangle and keep the previous
// corners.
void lua_ProgressTimer::updateClip() {
    const float w = getContentSizeInPixels().width, h = getContentSizeInPixels().height;
    const float q = m_fPercentage / 100.f;
    Point from, to;
    switch (m_nTypeCode) {
    case kLR:
        from = Point(0, 0), to = Point(w * q, h);
        break;
    case kRL:
        from = Point((1 - q) * w, 0), to = Point(w, h);
        break;
    case kBT:
        from = Point(0, 0), to = Point(w, h * q);
        break;
    case kTB:
        from = Point(0, (1 - q) * h), to = Point(w, h);
        break;
    default:
        ENGINE_ASSERT(false, "Use9Sprite can't suppor this mode!");
        return;
    }
    m_clipOrigin = convertToWorldSpace(from);
    m_clipFar = convertToWorldSpace(to);
}

void lua_ProgressTimer::setPercentage(float percentage) {
    if (!m_bUse9Sprite) {
        engine::ProgressTimer::setPercentage(percentage);
    } else {
        // Clamped because the value scales the clip directly: 130 would reach past the bar's end.
        m_fPercentage = std::clamp(percentage, 0.f, 100.f);
        updateClip();
    }
    // Refreshes the transform.
    setPosition(getPosition());
}

void lua_ProgressTimer::visit() {
    if (!m_bUse9Sprite) {
        engine::ProgressTimer::visit();
        return;
    }
    // The corners are in world coordinates, so they are worked out again on each visit; otherwise
    // the clip would stay behind when the timer or a parent moves.
    setPercentage(m_fPercentage);
    // Rounded up so that a partly covered last column or row still shows: 50.2 becomes 51.
    const float width = std::ceil(m_clipFar.x - m_clipOrigin.x);
    const float height = std::ceil(m_clipFar.y - m_clipOrigin.y);
    qelUiCliperMgr::sharedUiCliperMgr()->push(m_clipOrigin.x, m_clipOrigin.y, width, height);
    engine::ProgressTimer::visit();
    qelUiCliperMgr::sharedUiCliperMgr()->pop();
}

// In nine-slice mode the clip shows the progress, so the engine's bar geometry is left alone.
void lua_ProgressTimer::updateBar() {
    if (!m_bUse9Sprite) engine::ProgressTimer::updateBar();
}

void lua_ProgressTimer::setOpacity(uint8_t opacity) {
    engine::ColorNode::setOpacity(opacity);
    if (m_pSprite) m_pSprite->setOpacity(opacity);
    updateColor();
    updateBar();
}

// --- copies ---

void lua_ProgressTimer::copyTimerFrom(const lua_ProgressTimer* source, bool withChildren) {
    source->copyNodeStateInto(this);
    // The nine-slice child is made anew from its frame name.
    if (withChildren) qelCopyChildNodes(source, this, {}, source->m_pScale9Sprite);
    if (source->m_bUse9Sprite) {
        setIsUse9Sprite(true);
        initWithScale9SpriteBySpriteFrameName(source->m_s9SpriteFrameName);
    } else if (source->m_pSprite) {
        engine::SpriteFrame* frame = source->m_pSprite->displayFrame();
        initWithSprite(engine::Sprite::createWithSpriteFrame(frame));
    } else {
        init();
    }
    setType(source->m_nTypeCode);
    // Set after the type, which may turn the flag on by itself.
    setReverseDirection(source->isReverseDirection());
    setContentSize(source->getContentSize());
    // Comes after type and size because the clip is computed from both.
    setPercentage(source->m_fPercentage);
    setAnchorPoint(source->getAnchorPoint());
}

// An offered object of another class counts as none, so a new timer is made. Children are copied
// only into a new one.
engine::Object* lua_ProgressTimer::copyWithZone(engine::CopyZone* zone) {
    auto* copy = zone && zone->object ? dynamic_cast<lua_ProgressTimer*>(zone->object) : nullptr;
    const bool madeHere = copy == nullptr;
    if (madeHere) {
        copy = new lua_ProgressTimer();
        copy->init();
    }
    copy->copyTimerFrom(this, madeHere);
    return copy;
}

int lua_ProgressTimer::pushMeToLua(lua_State* L) {
    Lunar<lua_ProgressTimer>::push(L, this, false);
    return 1;
}

int lua_ProgressTimer::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

// --- script methods ---

int lua_ProgressTimer::getPercentage(lua_State* L) {
    lua_pushnumber(L, getPercentage());
    return 1;
}

int lua_ProgressTimer::setPercentage(lua_State* L) {
    setPercentage(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int lua_ProgressTimer::initWithFile(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    initWithSprite(engine::Sprite::create(lua_tostring(L, 1)));
    return 0;
}

int lua_ProgressTimer::setType(lua_State* L) {
    if (lua_type(L, 1) == LUA_TSTRING) setType(std::string(lua_tostring(L, 1)));
    return 0;
}

int lua_ProgressTimer::initWithScale9SpriteBySpriteFrameName(lua_State* L) {
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
    lua_pushboolean(L, initWithScale9SpriteBySpriteFrameName(std::string(name)));
    return 1;
}
