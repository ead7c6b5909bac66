#include "src/ui/lua_RiderBar.h"

#include "engine/base/Assert.h"
#include "engine/base/ScriptUserdata.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "src/binding/NodeMethods.h"
#include "src/ui/lua_SpriteEntries.h"
#include "src/ui/qelLuaCallback.h"

#include <algorithm>
#include <cmath>

using engine::Point;

const char lua_RiderBar::className[] = "RiderBar";

Lunar<lua_RiderBar>::RegType lua_RiderBar::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUA_NODE_METHODS_AFTER_OBJECT,
    LUA_SPRITE_STANDARD_ENTRIES,
    LUA_SPRITE_ENTRY("getContentSize", getContentSize),
    {"enableDrag", &lua_RiderBar::enableDrag},
    {"setBerthAnchor", &lua_RiderBar::setBerthAnchor},
    {"setVertical", &lua_RiderBar::setVertical},
    {"moveRiderByRate", &lua_RiderBar::moveRiderByRate},
    {"getPosInPoint", &lua_RiderBar::getPosInPoint},
    {"getPosInPointBA", &lua_RiderBar::getPosInPointBA},
    {"getPosInRate", &lua_RiderBar::getPosInRate},
    {"endInit", &lua_RiderBar::endInit},
    {nullptr, nullptr},
};

lua_RiderBar::lua_RiderBar(engine::Node* rider, engine::Node* bar, bool vertical, NativeCallback callback) {
    initialize();
    adopt(m_pRider, rider);
    adopt(m_pBar, bar);
    m_bVertical = vertical;
    m_pNativeCallback = callback;
}

lua_RiderBar::lua_RiderBar(lua_State* L) {
    initialize();
    if (lua_gettop(L) > 4) {
        m_bVertical = lua_toboolean(L, 2) != 0;
        const char* name = lua_tostring(L, 3);
        m_sLuaCallback = name ? name : "";
        createWithTexture(lua_tostring(L, 1), static_cast<float>(lua_tonumber(L, 4)),
                          static_cast<float>(lua_tonumber(L, 5)));
    } else {
        adopt(m_pRider, engine::checkScriptArg<engine::Node>(L, 1, "Node"));
        adopt(m_pBar, engine::checkScriptArg<engine::Node>(L, 2, "Node"));
        m_bVertical = lua_toboolean(L, 3) != 0;
        const char* name = lua_tostring(L, 4);
        m_sLuaCallback = name ? name : "";
    }
    autorelease();
}

lua_RiderBar::~lua_RiderBar() {
    if (m_pRider) m_pRider->release();
    if (m_pBar) m_pBar->release();
}

void lua_RiderBar::adopt(engine::Node*& slot, engine::Node* node) {
    engine::replaceRetained(slot, node);
}

void lua_RiderBar::initialize() {
    init();
    m_bDragEnabled = true;
    m_fBerthAnchor = -1;
    m_fSmooth = 1;
    m_nCallbacksOpen = 1;
}

void lua_RiderBar::createWithTexture(const char* riderFrame, float width, float height) {
    ENGINE_ASSERT(riderFrame != nullptr, "");
    if (!riderFrame) return;
    if (height < 0) {
        width = getContentSize().width;
        height = getContentSize().height;
    }
    if (!m_pBar) {
        engine::Node* bar = engine::Node::create();
        bar->setContentSize(engine::Size(width, height));
        adopt(m_pBar, bar);
        addChild(bar);
    }
    if (!m_pRider) {
        auto* rider = new lua_Sprite();
        rider->autorelease();
        rider->initWithSpriteFrame(std::string(riderFrame));
        adopt(m_pRider, rider);
        m_pBar->addChild(rider, 100);
    }
}

bool lua_RiderBar::endInit() {
    if (!m_pRider || !m_pBar) return false;
    if (!m_pBar->getParent()) addChild(m_pBar);
    if (!m_pRider->getParent()) m_pBar->addChild(m_pRider);
    if (m_fBerthAnchor < 0) m_fBerthAnchor = 0;
    m_bTouching = false;
    m_bInitialised = true;
    calcBoundInPoint();
    return true;
}

void lua_RiderBar::calcBoundInPoint() {
    const engine::Size rider = m_pRider->boundingBox().size;
    const engine::Size bar = m_pBar->boundingBox().size;
    const float lower = (m_bVertical ? rider.height : rider.width) * m_fBerthAnchor;
    const float upper = (m_bVertical ? bar.height : bar.width) - lower;
    m_lowerBound = m_upperBound = engine::PointZero;
    setAxis(m_lowerBound, lower);
    setAxis(m_upperBound, upper);
    // A bar no longer than the rider's margins has no range to measure.
    m_fInverseRange = upper != lower ? 1 / (upper - lower) : 0;
    m_fCallbackStep = (upper - lower) / 10;
}

void lua_RiderBar::onEnter() {
    lua_Sprite::onEnter();
    // The bar handles its touches itself, with or without touch functions.
    auto* dispatcher = engine::Director::sharedDirector()->getTouchDispatcher();
    if (!dispatcher->findHandler(this)) registerWithTouchDispatcher();
    scheduleUpdate();
}

void lua_RiderBar::onExit() {
    unscheduleUpdate();
    engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    m_pTrackedTouch = nullptr;
    m_bTouching = false;
    lua_Sprite::onExit();
}

int lua_RiderBar::pushMeToLua(lua_State* L) {
    Lunar<lua_RiderBar>::push(L, this, false);
    return 1;
}

int lua_RiderBar::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

bool lua_RiderBar::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isVisible() || !engine::Node::isAllParentVisible(this) || !m_bDragEnabled) return false;
    if (!m_bInitialised && !endInit()) return false;
    const Point location = touch->getLocation();
    m_riderStart = m_pRider->getPosition();
    if (containsTouchInNode(m_pRider, touch) && !m_pTrackedTouch) {
        m_pTrackedTouch = touch;
        m_touchStart = location;
        m_fLastCallbackCoord = axis(location);
        m_bTouching = true;
        return true;
    }
    if (containsTouchInNode(m_pBar, touch)) {
        touchResponse(location);
        touchCallBack(-1);
    }
    return false;
}

void lua_RiderBar::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!m_bTouching || touch != m_pTrackedTouch) return;
    if (!m_bDragEnabled) {
        ccTouchEnded(touch, event);
        return;
    }
    const Point location = touch->getLocation();
    Point delta = location - m_touchStart;
    setAxis(delta, axis(delta) * m_fSmooth);
    const Point target = m_riderStart + delta;
    engine::Node* parent = m_pRider->getParent();
    touchResponse(parent ? parent->convertToWorldSpace(target) : target);
    if (std::fabs(axis(location) - m_fLastCallbackCoord) >= m_fCallbackStep) {
        touchCallBack(-1);
        m_fLastCallbackCoord = axis(location);
        if (!(m_fPosInRate > 0.000001f && m_fPosInRate < 0.999999f)) m_nCallbacksOpen = 0;
    }
}

void lua_RiderBar::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!m_bTouching || touch != m_pTrackedTouch) return;
    m_bTouching = false;
    m_pTrackedTouch = nullptr;
    touchCallBack(-1);
}

void lua_RiderBar::touchResponse(const Point& world) {
    moveRiderInWorld(world);
    Point bounded = m_pBar->convertToNodeSpace(world);
    setAxis(bounded,
            std::clamp(axis(bounded), axis(m_lowerBound), std::max(axis(m_lowerBound), axis(m_upperBound))));
    m_posInPoint = bounded;
    m_posFromLower = bounded - m_lowerBound;
    m_fPosInRate = axis(m_posFromLower) * m_fInverseRange;
    if (m_fPosInRate > 0.000001f && m_fPosInRate < 0.999999f) m_nCallbacksOpen = 1;
}

void lua_RiderBar::moveRiderInWorld(Point world) {
    Point inBar = m_pBar->convertToNodeSpace(world);
    if (axis(inBar) < axis(m_lowerBound)) {
        setAxis(inBar, axis(m_lowerBound));
        world = m_pBar->convertToWorldSpace(inBar);
    } else if (axis(inBar) > axis(m_upperBound)) {
        setAxis(inBar, axis(m_upperBound));
        world = m_pBar->convertToWorldSpace(inBar);
    }
    engine::Node* parent = m_pRider->getParent();
    Point local = parent ? parent->convertToNodeSpace(world) : world;
    if (m_bVertical) {
        local.x = m_riderStart.x;
    } else {
        local.y = m_riderStart.y;
    }
    m_pRider->setPosition(local);
}

void lua_RiderBar::touchCallBack(float x) {
    const float value = x < 0 ? m_fPosInRate : x;
    if (m_pNativeCallback) m_pNativeCallback(value);
    if (m_nCallbacksOpen != 1 || m_sLuaCallback.empty()) return;
    lua_State* L = luaState();
    if (!L) return;
    lua_pushnumber(L, value);
    qelCallGlobal(L, m_sLuaCallback.c_str(), 1);
}

void lua_RiderBar::update(float dt) {
    if (m_fRunningTime + dt > 3e38f) m_fRunningTime = m_fLastMoveTime = 0;
    m_fRunningTime += dt;
    if (!m_pTrackedTouch || !m_bTouching || m_nCallbacksOpen != 1) return;
    const Point now = m_pTrackedTouch->getLocationInView();
    if (now != m_lastTouchInView) {
        m_lastTouchInView = now;
        m_fLastMoveTime = m_fRunningTime;
    } else if (m_fRunningTime - m_fLastMoveTime > kRestSeconds) {
        touchCallBack(-1);
        m_fLastCallbackCoord = axis(m_pTrackedTouch->getLocation());
        m_nCallbacksOpen = 0;
    }
}

bool lua_RiderBar::moveRiderByRate(float rate) {
    if (!m_bDragEnabled) return false;
    if (!m_bInitialised && !endInit()) return false;
    rate = std::clamp(rate, 0.0f, 1.0f);
    m_fPosInRate = rate;
    Point target = m_posFromLower;
    setAxis(target, axis(m_lowerBound) + (axis(m_upperBound) - axis(m_lowerBound)) * rate);
    m_riderStart = m_pRider->getPosition();
    moveRiderInWorld(m_pBar->convertToWorldSpace(target));
    return true;
}

// --- script methods ---

int lua_RiderBar::enableDrag(lua_State* L) {
    m_bDragEnabled = lua_toboolean(L, 1) != 0;
    return 0;
}

int lua_RiderBar::setBerthAnchor(lua_State* L) {
    m_fBerthAnchor = static_cast<float>(lua_tonumber(L, 1));
    return 0;
}

int lua_RiderBar::setVertical(lua_State* L) {
    m_bVertical = lua_toboolean(L, 1) != 0;
    return 0;
}

int lua_RiderBar::moveRiderByRate(lua_State* L) {
    lua_pushboolean(L, moveRiderByRate(static_cast<float>(lua_tonumber(L, 1))));
    return 1;
}

int lua_RiderBar::getPosInPoint(lua_State* L) {
    lua_pushnumber(L, m_posInPoint.x);
    lua_pushnumber(L, m_posInPoint.y);
    return 2;
}

int lua_RiderBar::getPosInPointBA(lua_State* L) {
    lua_pushnumber(L, m_posFromLower.x);
    lua_pushnumber(L, m_posFromLower.y);
    return 2;
}

int lua_RiderBar::getPosInRate(lua_State* L) {
    lua_pushnumber(L, m_fPosInRate);
    return 1;
}

int lua_RiderBar::endInit(lua_State* L) {
    lua_pushboolean(L, endInit());
    return 1;
}
