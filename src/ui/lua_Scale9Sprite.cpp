#include "src/ui/lua_Scale9Sprite.h"

#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "src/binding/NodeMethods.h"
#include "src/core/message/ZRNMessageManager.h"
#include "src/ui/qelCopyChildNodes.h"
#include "src/ui/qelPressScale.h"

#include <cstdio>

using engine::Node;
using engine::Point;

const char lua_Scale9Sprite::className[] = "Scale9Sprite";

Lunar<lua_Scale9Sprite>::RegType lua_Scale9Sprite::methods[] = {
    LUA_NODE_METHODS,
    {"setEnableLuaTouch", &lua_Scale9Sprite::setEnableLuaTouch},
    {"getEnableLuaTouch", &lua_Scale9Sprite::getEnableLuaTouch},
    {"setLuaTouchName", &engine::Node::luaSetLuaTouchName},
    {"setGray", &lua_Scale9Sprite::setGray},
    {"isGray", &lua_Scale9Sprite::isGray},
    {"setGlow", &lua_Scale9Sprite::setGlow},
    {"setDisplayFrame", &lua_Scale9Sprite::setDisplayFrame},
    {"initWithSpriteFrameName", &lua_Scale9Sprite::initWithSpriteFrameName},
    {"setOpacity", &lua_Scale9Sprite::setOpacity},
    {"SetCoolTime", static_cast<int (lua_TouchProxy::*)(lua_State*)>(&lua_TouchProxy::SetCoolTime)},
    {nullptr, nullptr},
};

namespace {

engine::SpriteFrameCache* frames() {
    return engine::SpriteFrameCache::sharedSpriteFrameCache();
}

} // namespace

// --- the worker hand-off ---

engine::SpriteFrame* lua_Scale9Sprite::CCreateAsyncInfo::frame() const {
    return m_pFrame ? m_pFrame : frames()->spriteFrameByName(m_sFrameName);
}

void lua_Scale9Sprite::CCreateAsyncInfo::finish() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bDone = true;
    m_condition.notify_all();
}

void lua_Scale9Sprite::CCreateAsyncInfo::wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return m_bDone; });
}

// --- construction ---

lua_Scale9Sprite::lua_Scale9Sprite() {
    m_pHostNode = this;
}

lua_Scale9Sprite::lua_Scale9Sprite(lua_State*) : lua_Scale9Sprite() {
    autorelease();
}

bool lua_Scale9Sprite::initWithSpriteFrameName(const std::string& name) {
    m_sFrameName = name;
    const bool done = engine::NineSliceSprite::initWithSpriteFrameName(name);
    // A new slice batch keeps the gray look.
    if (m_bGray) setGray(true);
    return done;
}

// --- shaders ---

void lua_Scale9Sprite::setSliceProgram(const char* key) {
    m_pScale9Image->setShaderProgram(engine::spriteEffectProgram(key));
}

void lua_Scale9Sprite::setGray(bool gray) {
    if (!m_pScale9Image) return;
    m_bGray = gray;
    setSliceProgram(gray ? engine::kShaderPositionTextureColorGray : "ShaderPositionTextureColor");
}

void lua_Scale9Sprite::setGlow(bool glow) {
    if (!m_pScale9Image) return;
    setSliceProgram(glow ? engine::kShaderPositionTextureColorGlow : "ShaderPositionTextureColor");
}

// --- press feedback ---

void lua_Scale9Sprite::applyPressScale(float factor) {
    qelApplyPressScale(this, m_obRestingScale, factor, kSteadyChildTag);
}

void lua_Scale9Sprite::CallFuncTouchBegan() {
    if (!m_bPressFeedback) return;
    applyPressScale(m_fPressScale);
    if (!m_bGray) setGlow(true);
}

void lua_Scale9Sprite::CallFuncTouchEnded() {
    if (!m_bPressFeedback) return;
    applyPressScale(1.0f);
    if (!m_bGray) setGlow(false);
}

// --- touch registration ---

void lua_Scale9Sprite::onEnter() {
    engine::NineSliceSprite::onEnter();
    enterWithHost(this);
    if (!getLuaTouchName().empty() || m_bHasBegin || m_bHasMove || m_bHasEnd) registerWithTouchDispatcher();
}

void lua_Scale9Sprite::onExit() {
    engine::NineSliceSprite::onExit();
    engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void lua_Scale9Sprite::registerWithTouchDispatcher() {
    engine::Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
        this, getTouchPriorityStr(true), !Node::checkInScrollLayer(this));
}

int lua_Scale9Sprite::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_Scale9Sprite::pushMeToLua(lua_State* L) {
    Lunar<lua_Scale9Sprite>::push(L, this, false);
    return 1;
}

// --- opacity ---

void lua_Scale9Sprite::cascadeOpacityToChildren(uint8_t opacity) {
    if (!isCascadeOpacityEnabled()) return;
    const auto& children = getChildren();
    const std::size_t count = children.size();
    Node* const* storage = children.data();
    for (std::size_t i = 0; i < count; ++i) {
        if (children.size() != count || children.data() != storage) {
            std::printf("error:array modified in iteration!\n");
            return;
        }
        Node* child = children[i];
        if (child->getStringTag() == kSliceBatchTag && dynamic_cast<engine::SpriteBatchNode*>(child))
            continue;
        if (auto* colored = dynamic_cast<engine::ColorNode*>(child)) colored->updateDisplayedOpacity(opacity);
    }
}

void lua_Scale9Sprite::setOpacity(uint8_t opacity) {
    engine::NineSliceSprite::setOpacity(opacity);
    cascadeOpacityToChildren(opacity);
}

void lua_Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    m_displayedOpacity = static_cast<uint8_t>(static_cast<double>(parentOpacity) * m_realOpacity / 255.0);
    // The slices show the displayed value; the node keeps its own opacity.
    applyDisplayedColorToSlices();
    cascadeOpacityToChildren(m_displayedOpacity);
}

// --- copies ---

engine::Object* lua_Scale9Sprite::copyWithZone(engine::CopyZone* zone) {
    if (m_pScale9Image) m_pScale9Image->setStringTag(kSliceBatchTag);
    auto* copy = zone && zone->object ? dynamic_cast<lua_Scale9Sprite*>(zone->object) : nullptr;
    if (!copy) {
        copy = new lua_Scale9Sprite();
        copy->init();
    }
    copyNodeStateInto(copy);
    if (!m_sFrameName.empty() || !m_pTexture)
        copy->initWithSpriteFrameName(m_sFrameName);
    else
        copy->initWithTexture(m_pTexture, m_imageRect, m_bImageRotated, m_capInsets);
    copy->setContentSize(getContentSize());
    copy->setAnchorPoint(getAnchorPoint());
    copy->setLuaTouchNameString(getLuaTouchName());
    copy->m_bPressFeedback = m_bPressFeedback;
    copy->m_fPressScale = m_fPressScale;
    copy->m_obRestingScale = m_obRestingScale;
    qelCopyChildNodes(this, copy, kSliceBatchTag);
    return copy;
}

// --- creation for worker threads ---

bool lua_Scale9Sprite::initWithSpriteFrameAsync(engine::SpriteFrame* frame) {
    // The main thread would wait for a step only it can run.
    if (ZRNMessageManager::isRunnerThread()) return engine::NineSliceSprite::initWithSpriteFrame(frame);
    CCreateAsyncInfo info(frame);
    ZRNMessageManager::pushMessage(
        this, zrnMessageSelector(&lua_Scale9Sprite::initWithSpriteFrameAsyncCallback), &info);
    info.wait();
    return info.m_bInitResult;
}

bool lua_Scale9Sprite::initWithSpriteFrameNameAsync(const std::string& name) {
    m_sFrameName = name;
    if (ZRNMessageManager::isRunnerThread()) return engine::NineSliceSprite::initWithSpriteFrameName(name);
    CCreateAsyncInfo info(name);
    ZRNMessageManager::pushMessage(
        this, zrnMessageSelector(&lua_Scale9Sprite::initWithSpriteFrameAsyncCallback), &info);
    info.wait();
    return info.m_bInitResult;
}

void lua_Scale9Sprite::initWithSpriteFrameAsyncCallback(void* data) {
    auto* info = static_cast<CCreateAsyncInfo*>(data);
    info->m_bInitResult = engine::NineSliceSprite::initWithSpriteFrame(info->frame());
    info->finish();
}

namespace {
engine::NineSliceSprite* createRetained(engine::SpriteFrame* frame) {
    engine::NineSliceSprite* sprite = frame ? engine::NineSliceSprite::createWithSpriteFrame(frame) : nullptr;
    if (sprite) sprite->retain();
    return sprite;
}

engine::NineSliceSprite* createOnMainThread(lua_Scale9Sprite::CCreateAsyncInfo& info) {
    if (ZRNMessageManager::isRunnerThread()) return createRetained(info.frame());
    ZRNMessageManager::pushMessage(&lua_Scale9Sprite::createWithSpriteFrameAsyncCallback, &info);
    info.wait();
    return info.m_pCreated;
}
} // namespace

void lua_Scale9Sprite::createWithSpriteFrameAsyncCallback(void* data) {
    auto* info = static_cast<CCreateAsyncInfo*>(data);
    info->m_pCreated = createRetained(info->frame());
    info->finish();
}

engine::NineSliceSprite* lua_Scale9Sprite::createWithSpriteFrameAsync(engine::SpriteFrame* frame) {
    CCreateAsyncInfo info(frame);
    return createOnMainThread(info);
}

engine::NineSliceSprite* lua_Scale9Sprite::createWithSpriteFrameNameAsync(const std::string& name) {
    CCreateAsyncInfo info(name);
    return createOnMainThread(info);
}

// --- script methods ---

int lua_Scale9Sprite::setGray(lua_State* L) {
    setGray(lua_toboolean(L, 1) != 0);
    return 0;
}

int lua_Scale9Sprite::isGray(lua_State* L) {
    lua_pushboolean(L, m_bGray);
    return 1;
}

int lua_Scale9Sprite::setGlow(lua_State* L) {
    setGlow(lua_toboolean(L, 1) != 0);
    return 0;
}

int lua_Scale9Sprite::setDisplayFrame(lua_State* L) {
    // A frame as the frame cache facade hands it out: a light userdata the
    // cache knows.
    const std::string* name =
        lua_type(L, 1) == LUA_TLIGHTUSERDATA ? frames()->nameOfFrame(lua_touserdata(L, 1)) : nullptr;
    if (!name) {
        lua_pushboolean(L, false);
        return 1;
    }
    const std::string frameName = *name;
    const engine::Size keep = getContentSize();
    setSpriteFrame(frames()->spriteFrameByName(frameName));
    if (m_bGray) setGray(true);
    m_sFrameName = frameName;
    setContentSize(keep);
    lua_pushboolean(L, true);
    return 1;
}

int lua_Scale9Sprite::initWithSpriteFrameName(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) {
        ENGINE_ASSERT(false, "");
        return 0;
    }
    const engine::Size keep = getContentSize();
    initWithSpriteFrameName(std::string(lua_tostring(L, 1)));
    setContentSize(keep);
    return 0;
}

int lua_Scale9Sprite::setOpacity(lua_State* L) {
    const auto opacity = static_cast<uint8_t>(static_cast<int>(lua_tonumber(L, 1)) & 0xff);
    // The slices only: no cascade to the children.
    m_realOpacity = opacity;
    m_displayedOpacity = static_cast<uint8_t>(parentDisplayedOpacity() * opacity / 255.0);
    applyDisplayedColorToSlices();
    return 0;
}
