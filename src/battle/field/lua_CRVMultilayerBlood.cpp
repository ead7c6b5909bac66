/*
 * Shows one value as a stack of progress bars and animates it from bar to bar. Binding a host
 * finds the child nodes, settles how many layers are in use and shows the first value; afterwards
 * each frame polls the getter, and a changed value picks a target layer and a speed. The run then
 * fills or empties one bar at a time, each finished bar starting the next, until the target layer
 * is reached. The layer rule and the label switch must be set before the host, since binding reads
 * them.
 */
#include "src/battle/field/lua_CRVMultilayerBlood.h"

#include "src/binding/MethodEntries.h"
#include "src/binding/NodeMethods.h"
#include "src/binding/SpriteScriptMembers.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include "engine/actions/Actions.h"
#include "engine/base/Assert.h"
#include "engine/label/LabelProtocol.h"
#include "engine/ui/ProgressFromTo.h"
#include "engine/ui/ProgressTimer.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kEpsilon = 1.1920929e-07f;

engine::Node* childWithStringTag(const engine::Node* parent, const char* tag) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren())
        if (child->getStringTag() == tag) return child;
    return nullptr;
}

} // namespace

const char lua_CRVMultilayerBlood::className[] = "CRVMultilayerBlood";

Lunar<lua_CRVMultilayerBlood>::RegType lua_CRVMultilayerBlood::methods[] = {
    LUA_NODE_METHODS,
    LUNAR_SPRITE_ENTRIES(lua_CRVMultilayerBlood),
    {nullptr, nullptr},
};

lua_CRVMultilayerBlood::lua_CRVMultilayerBlood() {
    init();
}

lua_CRVMultilayerBlood::lua_CRVMultilayerBlood(lua_State*) : lua_CRVMultilayerBlood() {
    // Only the script constructor autoreleases; an object made with the default constructor leaves
    // its reference with the caller.
    autorelease();
}

lua_CRVMultilayerBlood::~lua_CRVMultilayerBlood() {
    if (m_pHost) m_pHost->release();
}

int lua_CRVMultilayerBlood::getObject(lua_State* L) {
    // Light userdata is a bare pointer that Lua does not collect, so it does not keep the bar
    // alive.
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_CRVMultilayerBlood::pushMeToLua(lua_State* L) {
    Lunar<lua_CRVMultilayerBlood>::push(L, this, false);
    return 1;
}

int lua_CRVMultilayerBlood::initWithFile(lua_State* L) {
    return spriteScript::initWithFile(*this, L);
}

int lua_CRVMultilayerBlood::initWithSpriteFrameName(lua_State* L) {
    return spriteScript::initWithSpriteFrameName(*this, L);
}

int lua_CRVMultilayerBlood::setAntiAlias(lua_State* L) {
    return spriteScript::setAntiAlias(*this, L);
}

int lua_CRVMultilayerBlood::getColor(lua_State* L) {
    return spriteScript::getColor(*this, L);
}

int lua_CRVMultilayerBlood::setColor(lua_State* L) {
    return spriteScript::setColor(*this, L);
}

int lua_CRVMultilayerBlood::setFlipX(lua_State* L) {
    return spriteScript::setFlipX(*this, L);
}

int lua_CRVMultilayerBlood::setFlipY(lua_State* L) {
    return spriteScript::setFlipY(*this, L);
}

int lua_CRVMultilayerBlood::isFlipX(lua_State* L) {
    return spriteScript::isFlipX(*this, L);
}

int lua_CRVMultilayerBlood::isFlipY(lua_State* L) {
    return spriteScript::isFlipY(*this, L);
}

int lua_CRVMultilayerBlood::setIsOpacityModifyRGB(lua_State* L) {
    return spriteScript::setIsOpacityModifyRGB(*this, L);
}

int lua_CRVMultilayerBlood::getIsOpacityModifyRGB(lua_State* L) {
    return spriteScript::getIsOpacityModifyRGB(*this, L);
}

int lua_CRVMultilayerBlood::setOpacity(lua_State* L) {
    return spriteScript::setOpacity(*this, L);
}

int lua_CRVMultilayerBlood::getOpacity(lua_State* L) {
    return spriteScript::getOpacity(*this, L);
}

// The frame of that name, as the sprite frame's script form.
int lua_CRVMultilayerBlood::initWithSpriteFrame(lua_State* L) {
    return spriteScript::initWithSpriteFrameName(*this, L);
}

engine::Object* lua_CRVMultilayerBlood::copyWithZone(engine::CopyZone* zone) {
    if (zone && zone->object) return engine::Sprite::copyWithZone(zone);
    auto* copy = new lua_CRVMultilayerBlood();
    if (getTexture()) copy->initWithTexture(getTexture(), getTextureRect());
    // Names the new object as the destination, so the base class fills this copy. Host, getter and
    // layer rule are not passed on here, so a copy needs its own setHost before it polls.
    engine::CopyZone into{copy};
    engine::Sprite::copyWithZone(&into);
    copyAllSpriteChild(copy);
    return copy;
}

void lua_CRVMultilayerBlood::onEnter() {
    engine::Sprite::onEnter();
    scheduleUpdate();
}

void lua_CRVMultilayerBlood::onExit() {
    unscheduleUpdate();
    engine::Sprite::onExit();
}

void lua_CRVMultilayerBlood::update(float) {
    // Runs every frame while on stage; updateBlood returns early for an unchanged value, so a
    // running animation is not restarted.
    if (m_pHost && m_getter) updateBlood(m_fMaximum, m_getter());
}

void lua_CRVMultilayerBlood::setHost(engine::Node* host, float maximum, Getter getter) {
    if (host != m_pHost) {
        // The new host is retained before the old one is released, in case the old one holds the
        // last reference to it.
        if (host) host->retain();
        if (m_pHost) m_pHost->release();
        m_pHost = host;
    }
    m_fMaximum = maximum;
    m_getter = std::move(getter);
    initialize();
}

engine::ProgressTimer* lua_CRVMultilayerBlood::layerBar(int tag) const {
    return dynamic_cast<engine::ProgressTimer*>(getChildByTag(tag));
}

int lua_CRVMultilayerBlood::getMaxBloodNumByRule() {
    const int layers = m_pLayerRoot ? m_pLayerRoot->getTag() - 1 : 0;
    if (!m_pLayerRule) return layers;
    // Walks down from the top layer and hides each one whose threshold the maximum does not
    // exceed. With thresholds 0, 1000 and 5000 for layers 1 to 3, a maximum of 2000 hides layer 3
    // and answers 2. A missing key reads as INT_MAX, which in practice hides that layer.
    for (int n = layers; n >= 1; --n) {
        char key[32];
        std::snprintf(key, sizeof key, "nNumDivide_%d", n);
        const int threshold = m_pLayerRule->getInt(key, 1, INT_MAX);
        if (m_fMaximum > static_cast<float>(threshold)) return n;
        if (engine::Node* layer = getChildByTag(n)) layer->setVisible(false);
    }
    return layers;
}

void lua_CRVMultilayerBlood::initialize() {
    // The layer count is taken from this node's tag, so without it nothing is set up and a new bar
    // ignores updates.
    m_pLayerRoot = childWithStringTag(this, "Vitreous");
    if (!m_pLayerRoot) return;
    // The label is a sibling, so the bar must already have its parent when the host is set.
    m_pNumberLabel = childWithStringTag(getParent(), "Number");
    if (m_pNumberLabel && m_bShowNumber) {
        if (auto* label = dynamic_cast<engine::LabelProtocol*>(m_pNumberLabel))
            m_sNumberPrefix = label->getString();
        m_pNumberLabel->setVisible(true);
    }
    m_nLayerCount = getMaxBloodNumByRule();
    m_pCurrentBar = layerBar(1);
    if (m_pHost && m_getter) {
        updateBlood(m_fMaximum, m_getter());
        // Set after the first update on purpose: until then the base time is 0, so a new bar jumps
        // to its starting value, and later changes take kBaseTime.
        m_fBaseTime = kBaseTime;
    }
}

void lua_CRVMultilayerBlood::updateBlood(float maximum, float value) {
    if (m_nLayerCount <= 0 || !m_pCurrentBar || maximum <= 0) return;
    if (value < 0) value = 0;
    // The stored value starts at -1, so even a first value of 0 counts as a change.
    if (std::fabs(value - m_fValue) <= kEpsilon) return;
    const float per = maximum / static_cast<float>(m_nLayerCount);
    const int k = static_cast<int>(value / per);
    if (k > m_nLayerCount) return;
    // With a maximum of 300 on 3 layers, 250 gives k = 2 and layer 3, while 100 gives layer 2 at 0
    // percent. A full 300 gives k = 3, which the min holds at layer 3; 400 gives k = 4 and was
    // ignored above.
    const int layer = std::min(k, m_nLayerCount - 1) + 1;
    m_fMaximum = maximum;
    // Needs the maximum stored just before it, and must precede runBlood, which turns this speed
    // into durations.
    m_fTimePerValue = runSpeed(value);
    m_fValue = value;
    if (layer != m_nShownLayer) {
        m_nShownLayer = layer;
        updateNumber();
    }
    runBlood();
}

float lua_CRVMultilayerBlood::runSpeed(float value) const {
    const float per = bloodPerBar(m_fMaximum);
    const float p = m_pCurrentBar->getPercentage() / 100.0f;
    // Measures from what is on screen, not from the last value: with 100 per bar, layer 3 at 50
    // percent shows 250. Going to 50 is a change of 200, so a base time of 0.3 gives 0.0015
    // seconds per point.
    const float displayed = per * (p + static_cast<float>(m_pCurrentBar->getTag()) - 1);
    const float change = std::fabs(value - displayed);
    return change > 0 ? m_fBaseTime / change : 0;
}

void lua_CRVMultilayerBlood::runBlood() {
    ENGINE_ASSERT(m_pCurrentBar, "no current progress");
    if (!m_pCurrentBar) return;
    engine::ProgressTimer* bar = m_pCurrentBar;
    // Drops a run still active on this bar, so that two actions do not drive its percentage at
    // once.
    bar->stopActionByTag(kProgressActionTag);
    const float p = bar->getPercentage();
    const int t = bar->getTag();
    const float per = bloodPerBar(m_fMaximum);
    float target = 0;
    engine::FiniteTimeAction* then = nullptr;
    // Not yet on the target layer: this bar runs completely full or empty, then runBlood is called
    // again on its neighbour.
    if (t != m_nShownLayer) {
        target = t < m_nShownLayer ? 100.0f : 0.0f;
        m_pCurrentBar = layerBar(t < m_nShownLayer ? t + 1 : t - 1);
        then = engine::CallFunc::create([this] { runBlood(); });
    } else {
        // The part of the value that lies in this layer: 250 on layer 3 with 100 per bar is 50
        // percent.
        target = (m_fValue - static_cast<float>(t - 1) * per) / per * 100.0f;
        then = engine::CallFunc::create([this] { runBloodEnd(); });
    }
    // Time is proportional to the points this bar covers. From 250 to 50, with layer 2 full, the
    // three bars take 0.075, 0.15 and 0.075 seconds, 0.3 in all.
    const float duration = per * std::fabs(p - target) / 100.0f * m_fTimePerValue;
    auto* run = engine::EaseOut::create(engine::ProgressFromTo::create(duration, p, target), 1.3f);
    engine::Action* sequence = engine::Sequence::create({run, then});
    sequence->setTag(kProgressActionTag);
    bar->runAction(sequence);
}

void lua_CRVMultilayerBlood::runBloodEnd() {
    // A drop to 0 within layer 1 changes no layer, so updateBlood leaves the label alone; the
    // count is removed here, once the bar has run out.
    if (std::fabs(m_fValue) <= kEpsilon) updateNumber();
}

void lua_CRVMultilayerBlood::updateNumber() {
    auto* label = dynamic_cast<engine::LabelProtocol*>(m_pNumberLabel);
    if (!label || !m_bShowNumber) return;
    char text[64];
    // Reads the stored value and layer, so both must be set before the call; at 0 just the prefix
    // remains.
    if (m_fValue > 0)
        std::snprintf(text, sizeof text, "%s%d", m_sNumberPrefix.c_str(), m_nShownLayer);
    else
        std::snprintf(text, sizeof text, "%s", m_sNumberPrefix.c_str());
    label->setString(text);
}
