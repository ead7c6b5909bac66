/*
 * Turns touches and script calls into one clamped number and shows it as a thumb position and a
 * bar length. The touch handlers convert a point in slider space to a value and hand it to
 * setValue(), which clamps it, redraws through needsLayout() and then sends the value-changed
 * event. valueChanged() answers that event by calling the Lua function whose name was stored. The
 * parts are either plain or nine-slice sprites, and an initialiser has to store them before the
 * layout can place anything.
 */
#include "src/ui/lua_ControlSlider.h"

#include "engine/base/Assert.h"
#include "engine/director/Touch.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/NineSliceSprite.h"
#include "src/binding/NodeMethods.h"
#include "src/core/lua/LuaCall.h"
#include "src/ui/lua_TouchInterface.h"

#include <algorithm>

using engine::Point;

const char lua_ControlSlider::className[] = "ControlSlider";

Lunar<lua_ControlSlider>::RegType lua_ControlSlider::methods[] = {
    LUA_NODE_METHODS,
    {"setValue", &lua_ControlSlider::setValue},
    {"setMinimumValue", &lua_ControlSlider::setMinimumValue},
    {"setMaximumValue", &lua_ControlSlider::setMaximumValue},
    {"getValue", &lua_ControlSlider::getValue},
    {"setLuaCallback", &lua_ControlSlider::setLuaCallback},
    {nullptr, nullptr},
};

namespace {

engine::SpriteFrame* frameArg(lua_State* L, int index) {
    const char* name = lua_tostring(L, index);
    // lua_tostring gives null for a missing name, so an empty name is looked up in its place.
    return engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name ? name : "", true);
}

} // namespace

lua_ControlSlider::lua_ControlSlider(lua_State* L) {
    const bool nineSlice = lua_gettop(L) >= 4 && lua_toboolean(L, 4);
    engine::SpriteFrame* frames[3] = {frameArg(L, 1), frameArg(L, 2), frameArg(L, 3)};
    if (nineSlice) {
        // A frame that was not found becomes a null part, which layOut() rejects.
        initWithScale9Sprites(frames[0] ? engine::NineSliceSprite::createWithSpriteFrame(frames[0]) : nullptr,
                              frames[1] ? engine::NineSliceSprite::createWithSpriteFrame(frames[1]) : nullptr,
                              frames[2] ? engine::NineSliceSprite::createWithSpriteFrame(frames[2])
                                        : nullptr);
    } else {
        initWithSprites(frames[0] ? engine::Sprite::createWithSpriteFrame(frames[0]) : nullptr,
                        frames[1] ? engine::Sprite::createWithSpriteFrame(frames[1]) : nullptr,
                        frames[2] ? engine::Sprite::createWithSpriteFrame(frames[2]) : nullptr);
    }
    autorelease();
}

lua_ControlSlider::~lua_ControlSlider() {
    // Gives back the references that the setters hold through replaceRetained().
    for (engine::Sprite* sprite : {m_pThumbSprite, m_pProgressSprite, m_pBackgroundSprite})
        if (sprite) sprite->release();
    for (engine::NineSliceSprite* sprite : {m_pThumbScale9, m_pProgressScale9, m_pBackgroundScale9})
        if (sprite) sprite->release();
}

lua_ControlSlider* lua_ControlSlider::create(engine::Sprite* background, engine::Sprite* progress,
                                             engine::Sprite* thumb) {
    auto* slider = new lua_ControlSlider();
    slider->initWithSprites(background, progress, thumb);
    slider->autorelease();
    return slider;
}

lua_ControlSlider* lua_ControlSlider::create(const char* backgroundFile, const char* progressFile,
                                             const char* thumbFile) {
    return create(engine::Sprite::create(backgroundFile), engine::Sprite::create(progressFile),
                  engine::Sprite::create(thumbFile));
}

int lua_ControlSlider::pushMeToLua(lua_State* L) {
    Lunar<lua_ControlSlider>::push(L, this, false);
    return 1;
}

int lua_ControlSlider::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

// This and the setters below change only the held reference; layOut() is what positions a part and
// adds it as a child.
void lua_ControlSlider::setThumbSprite(engine::Sprite* sprite) {
    engine::replaceRetained(m_pThumbSprite, sprite);
}
void lua_ControlSlider::setProgressSprite(engine::Sprite* sprite) {
    engine::replaceRetained(m_pProgressSprite, sprite);
}
void lua_ControlSlider::setBackgroundSprite(engine::Sprite* sprite) {
    engine::replaceRetained(m_pBackgroundSprite, sprite);
}
void lua_ControlSlider::setThumbScale9Sprite(engine::NineSliceSprite* sprite) {
    engine::replaceRetained(m_pThumbScale9, sprite);
}
void lua_ControlSlider::setProgressScale9Sprite(engine::NineSliceSprite* sprite) {
    engine::replaceRetained(m_pProgressScale9, sprite);
}
void lua_ControlSlider::setBackgroundScale9Sprite(engine::NineSliceSprite* sprite) {
    engine::replaceRetained(m_pBackgroundScale9, sprite);
}

engine::ColorNode* lua_ControlSlider::thumb() const {
    // The plain sprite wins if both are set, and the result is null if neither is. The cast gives
    // both branches of the conditional one type.
    return m_pThumbSprite ? static_cast<engine::ColorNode*>(m_pThumbSprite) : m_pThumbScale9;
}
engine::ColorNode* lua_ControlSlider::background() const {
    return m_pBackgroundSprite ? static_cast<engine::ColorNode*>(m_pBackgroundSprite) : m_pBackgroundScale9;
}
engine::ColorNode* lua_ControlSlider::progress() const {
    return m_pProgressSprite ? static_cast<engine::ColorNode*>(m_pProgressSprite) : m_pProgressScale9;
}

float lua_ControlSlider::backgroundWidth() const {
    return background() ? background()->getContentSize().width : 0;
}

// The common end of both initialisers. They store the parts first, because setValue() below
// reaches them through the fields and not through these parameters.
bool lua_ControlSlider::layOut(engine::ColorNode* bg, engine::ColorNode* bar, engine::ColorNode* knob) {
    ENGINE_ASSERT(bg != nullptr, "Background sprite must be not nil");
    ENGINE_ASSERT(bar != nullptr, "Progress sprite must be not nil");
    ENGINE_ASSERT(knob != nullptr, "Thumb sprite must be not nil");
    ignoreAnchorPointForPosition(false);
    setIsTouchEnabled(true);
    if (!bg || !bar || !knob) return false;
    // The slider covers background and thumb together, measured before either is moved.
    const engine::Rect box = bg->boundingBox().unionWithRect(knob->boundingBox());
    setContentSize(box.size);
    const engine::Size& size = getContentSize();
    bg->setAnchorPoint(Point(0.5f, 0.5f));
    bg->setPosition(Point(size.width / 2, size.height / 2));
    addChild(bg);
    // Anchored at its left edge, so the bar grows to the right only.
    bar->setAnchorPoint(Point(0, 0.5f));
    bar->setPosition(Point(0, size.height / 2));
    addChild(bar);
    knob->setPosition(Point(0, size.height / 2));
    addChild(knob);
    m_fMinimumValue = m_fMaximumValue = 0;
    // Puts the thumb at the left end and shrinks the bar to width 0. The literal has to be a
    // float: a plain 0 also converts to lua_State*, which would make the overload ambiguous.
    setValue(0.0f);
    return true;
}

bool lua_ControlSlider::initWithSprites(engine::Sprite* bg, engine::Sprite* bar, engine::Sprite* knob) {
    if (!Control::init()) return false;
    setBackgroundSprite(bg);
    setProgressSprite(bar);
    setThumbSprite(knob);
    return layOut(bg, bar, knob);
}

bool lua_ControlSlider::initWithScale9Sprites(engine::NineSliceSprite* bg, engine::NineSliceSprite* bar,
                                              engine::NineSliceSprite* knob) {
    if (!Control::init()) return false;
    setBackgroundScale9Sprite(bg);
    setProgressScale9Sprite(bar);
    setThumbScale9Sprite(knob);
    return layOut(bg, bar, knob);
}

void lua_ControlSlider::setValue(float value) {
    // With limits 10 and 50, 5 becomes 10 and 70 becomes 50. This relies on minimum <= maximum,
    // which both limit setters keep true.
    m_fValue = std::min(std::max(value, m_fMinimumValue), m_fMaximumValue);
    // The layout comes first so that handlers see the thumb in its new place. The event goes out
    // on every call, even if the value did not change.
    needsLayout();
    sendActionsForControlEvents(kEventValueChanged);
}

void lua_ControlSlider::setMinimumValue(float value) {
    m_fMinimumValue = m_fMinimumAllowedValue = value;
    // A minimum at or above the maximum drags the maximum along: from 0..0, a minimum of 10 gives
    // 10..10, and the value then moves from 0 to 10.
    if (value >= m_fMaximumValue) m_fMaximumValue = m_fMaximumAllowedValue = value;
    setValue(m_fValue);
}

void lua_ControlSlider::setMaximumValue(float value) {
    m_fMaximumValue = m_fMaximumAllowedValue = value;
    // The mirror case: from 10..50, a maximum of 5 gives 5..5.
    if (value <= m_fMinimumValue) m_fMinimumValue = m_fMinimumAllowedValue = value;
    setValue(m_fValue);
}

void lua_ControlSlider::needsLayout() {
    engine::ColorNode* knob = thumb();
    if (!knob) return;
    const float range = m_fMaximumValue - m_fMinimumValue;
    // An empty range would divide by zero, so the thumb rests at the left. With 0..100, value 25
    // and a background 200 wide, the thumb goes to x = 50 and the bar becomes 50 wide.
    const float ratio = range > 0 ? (m_fValue - m_fMinimumValue) / range : 0;
    knob->setPosition(Point(ratio * backgroundWidth(), knob->getPosition().y));
    const float width = knob->getPosition().x;
    if (m_pProgressSprite) {
        // A plain sprite is cropped through its texture rectangle, not squeezed; a nine-slice
        // sprite is resized instead.
        engine::Rect rect = m_pProgressSprite->getTextureRect();
        rect.size.width = width;
        m_pProgressSprite->setTextureRect(rect, m_pProgressSprite->isTextureRectRotated(), rect.size);
    } else if (m_pProgressScale9) {
        m_pProgressScale9->setContentSize(engine::Size(width, m_pProgressScale9->getContentSize().height));
    }
}

bool lua_ControlSlider::isTouchInside(engine::Touch* touch) {
    if (!getParent() || !thumb()) return false;
    // The bounding box is in the parent's space, so the touch is converted to that space too.
    const Point p = getParent()->convertTouchToNodeSpace(touch);
    engine::Rect box = boundingBox();
    const float thumbWidth = thumb()->getContentSize().width;
    // Half a thumb is added on each side so that a thumb standing at an end can still be grabbed:
    // a box from 100 to 300 with a thumb 40 wide becomes 80 to 320.
    box.size.width += thumbWidth;
    box.origin.x -= thumbWidth / 2;
    return box.containsPoint(p);
}

Point lua_ControlSlider::locationOf(engine::Touch* touch) const {
    Point p = convertTouchToNodeSpace(touch);
    // A drag past either end counts as that end.
    p.x = std::clamp(p.x, 0.0f, backgroundWidth());
    return p;
}

float lua_ControlSlider::valueForLocation(const Point& location) const {
    const float width = backgroundWidth();
    // On a background 200 wide with limits 0..100, x = 150 gives 0.75 and so the value 75.
    const float ratio = width > 0 ? location.x / width : 0;
    const float value = m_fMinimumValue + ratio * (m_fMaximumValue - m_fMinimumValue);
    // The two bounds are put in order first, because std::clamp is undefined when the low bound
    // exceeds the high one and the allowed-value setters accept any number.
    return std::clamp(value, std::min(m_fMinimumAllowedValue, m_fMaximumAllowedValue),
                      std::max(m_fMinimumAllowedValue, m_fMaximumAllowedValue));
}

bool lua_ControlSlider::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Returning false declines the touch; otherwise the value jumps to the touched spot at once.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    setSelected(true);
    if (thumb()) thumb()->setColor(engine::Color3B{166, 166, 166});
    setValue(valueForLocation(locationOf(touch)));
    return true;
}

void lua_ControlSlider::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    setValue(valueForLocation(locationOf(touch)));
}

void lua_ControlSlider::ccTouchEnded(engine::Touch*, engine::Event*) {
    // The last value is read back from the thumb, whose position is already in slider space, so a
    // release sends one more event even without movement.
    if (isSelected() && thumb()) setValue(valueForLocation(thumb()->getPosition()));
    if (thumb()) thumb()->setColor(engine::Color3B{255, 255, 255});
    setSelected(false);
}

void lua_ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (thumb()) thumb()->setOpacity(enabled ? 255 : 128);
}

void lua_ControlSlider::valueChanged(engine::Object* sender, unsigned) {
    if (!m_bCallbackRegistered || m_sLuaCallback.empty()) return;
    auto* slider = dynamic_cast<lua_ControlSlider*>(sender);
    lua_State* L = lua_TouchInterface::luaState();
    if (!slider || !L) return;
    const int top = lua_gettop(L);
    // A negative result means there is no function to call. Otherwise it is the number of
    // arguments already pushed, and the value adds one more.
    const int self = lua_TouchInterface::pushTouchFunction(L, this, m_sLuaCallback.c_str());
    if (self >= 0) {
        lua_pushnumber(L, slider->getValue());
        klua_callk(L, self + 1, 0);
    }
    // Restores the stack on both paths, with or without a call.
    lua_settop(L, top);
}

// --- script methods ---

int lua_ControlSlider::setValue(lua_State* L) {
    // A value of 0 is a value too: only a missing or non-number argument is
    // ignored.
    if (lua_type(L, 1) == LUA_TNUMBER) setValue(static_cast<float>(lua_tonumber(L, 1)));
    return 0;
}

int lua_ControlSlider::setMinimumValue(lua_State* L) {
    // Unlike the script setValue(), a missing or non-number argument is not skipped: lua_tonumber
    // reads it as 0.
    setMinimumValue(static_cast<float>(lua_tonumber(L, 1)));
    return 0;
}

int lua_ControlSlider::setMaximumValue(lua_State* L) {
    setMaximumValue(static_cast<float>(lua_tonumber(L, 1)));
    return 0;
}

int lua_ControlSlider::getValue(lua_State* L) {
    lua_pushnumber(L, m_fValue);
    return 1;
}

int lua_ControlSlider::setLuaCallback(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    m_sLuaCallback = name ? name : "";
    // The event is hooked up once. Later calls change only the name, and a call without one
    // silences the callback by leaving the name empty.
    if (!m_bCallbackRegistered) {
        addTargetWithActionForControlEvents(
            this, static_cast<engine::SEL_ControlHandler>(&lua_ControlSlider::valueChanged),
            kEventValueChanged);
        m_bCallbackRegistered = true;
    }
    return 0;
}
