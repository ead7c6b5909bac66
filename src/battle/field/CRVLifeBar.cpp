/*
 * Builds an HP bar from a sprite that scripts supply and reports when it ends an animation full or
 * no longer full. createBlood() runs onInit(), which copies the template and picks the progress
 * timer that the percentage calls and refreshBloodEnd() then work on. Without a template the bar
 * still exists, but it has no timer, reads 0 percent and makes no callbacks. The callback packs
 * belong to the bar and are deleted when it leaves the scene, so they must be set again if it
 * returns.
 */
#include "src/battle/field/CRVLifeBar.h"

#include "src/battle/field/CallBackPack.h"
#include "src/binding/LunarUserdata.h"
#include "src/core/lua/LuaState.h"

#include "engine/base/InputLimits.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ProgressTimer.h"

#include <cmath>

namespace {

constexpr float kEpsilon = 1.1920929e-07f;

engine::Node* childWithStringTag(const engine::Node* parent, const char* tag) {
    for (engine::Node* child : parent->getChildren())
        if (child->getStringTag() == tag) return child;
    return nullptr;
}

// A copy of the sprite held in the template global of the main state, or
// null when there is none (the copy is the caller's).
engine::Sprite* copyOfTemplate() {
    lua_State* L = g_pLuaState;
    if (!L) return nullptr;
    lua_getglobal(L, CRVLifeBar::kTemplateGlobal);
    engine::Object* object = getLunarEngineObject(L, -1);
    // Popping before the checks leaves the stack balanced on every return path; the global still
    // refers to the object.
    lua_pop(L, 1);
    auto* sprite = dynamic_cast<engine::Sprite*>(object);
    if (!sprite) return nullptr;
    engine::Object* copy = sprite->copy();
    auto* copied = dynamic_cast<engine::Sprite*>(copy);
    if (!copied && copy) copy->release();
    return copied;
}

} // namespace

CRVLifeBar* CRVLifeBar::createBlood(CRVBloodHost* host, float scale, emStyleType style, emColorType colour) {
    auto* bar = new CRVLifeBar();
    bar->onInit(scale, style, colour);
    bar->setHostObj(host);
    bar->setActive(true);
    bar->ignoreAnchorPointForPosition(false);
    // This has to follow onInit(), which adds the template copy, or the copied children would be
    // missed.
    cascadeOpacityDown(bar, 0);
    bar->autorelease();
    return bar;
}

CRVLifeBar::~CRVLifeBar() {
    deleteCallBacks();
}

void CRVLifeBar::onInit(float scale, emStyleType style, emColorType colour) {
    initWithColor(engine::Color4B{0, 0, 0, 0}, 2, 2);
    resetBlood();
    setOpacity(0);
    setInitialScale(scale);
    // Comes after initWithColor() because the template's size replaces the 2 by 2 placeholder.
    takeTemplate(style, colour);
}

bool CRVLifeBar::takeTemplate(emStyleType style, emColorType colour) {
    engine::Sprite* copy = copyOfTemplate();
    if (!copy) return false;
    const engine::Size size = copy->getContentSize();
    setContentSize(size);
    addChild(copy);
    // The parent now holds the copy, so the reference that came with copying is given up and the
    // pointer stays usable.
    copy->release();
    copy->setPosition(engine::Point(size.width / 2, size.height / 2));
    engine::Node* grating = childWithStringTag(copy, "Grating");
    if (grating && style == kStyleGrating) grating->setVisible(true);
    if (!m_pProgressTimer) {
        // The colour's value is the child tag, so kColorGreen looks for tag 2. If no timer has
        // that tag, the pictures stay but the bar has no timer, and the result is still true.
        if (auto* timer = dynamic_cast<engine::ProgressTimer*>(copy->getChildByTag(colour))) {
            m_pProgressTimer = timer;
            m_pValueBar = timer;
            timer->setVisible(true);
        }
    }
    return true;
}

void CRVLifeBar::cascadeOpacityDown(engine::Node* node, int depth) {
    if (depth > engine::limits::kMaxNesting) return;
    if (auto* coloured = dynamic_cast<engine::ColorNode*>(node)) coloured->setCascadeOpacityEnabled(true);
    for (engine::Node* child : node->getChildren())
        cascadeOpacityDown(child, depth + 1);
}

uint8_t CRVLifeBar::getOpacity() const {
    return engine::LayerColor::getOpacity();
}

void CRVLifeBar::setOpacity(uint8_t opacity) {
    engine::LayerColor::setOpacity(opacity);
}

void CRVLifeBar::reset() {
    CRVBloodProgress::reset();
    m_bWasFull = false;
}

void CRVLifeBar::refreshBloodEnd() {
    if (!m_pProgressTimer) return;
    // Floats next to 100 lie about 0.0000076 away, more than the tolerance, so in effect only
    // exactly 100 counts as full.
    if (std::fabs(m_pProgressTimer->getPercentage() - 100) <= kEpsilon) {
        callCBFunc(m_pFullCallBack);
        m_bWasFull = true;
    } else if (m_bWasFull) {
        // Being full is reported at each such end, leaving it only once: ends at 100, 100, 60 and
        // 40 call full, full, left full, then nothing.
        callCBFunc(m_pLeftFullCallBack);
        m_bWasFull = false;
    }
}

void CRVLifeBar::onExit() {
    deleteCallBacks();
    CRVBloodProgress::onExit();
}

void CRVLifeBar::deleteCallBacks() {
    delete m_pFullCallBack;
    delete m_pLeftFullCallBack;
    // Cleared because the destructor calls this again after onExit().
    m_pFullCallBack = nullptr;
    m_pLeftFullCallBack = nullptr;
}

void CRVLifeBar::setCallBack(CallBackSlot slot, const CallBackPack& pack) {
    // A reference to the member pointer, so the allocation below lands in the slot itself.
    CallBackPack*& held = slot == kFullCallBack ? m_pFullCallBack : m_pLeftFullCallBack;
    if (!held) {
        held = new CallBackPack(pack);
        return;
    }
    // Updating in place keeps pointers obtained from getCallBack() valid.
    held->setFunction(pack.getFunction());
    held->setTarget(pack.getTarget());
}

CallBackPack* CRVLifeBar::getCallBack(CallBackSlot slot) const {
    return slot == kFullCallBack ? m_pFullCallBack : m_pLeftFullCallBack;
}

void CRVLifeBar::callCBFunc(const CallBackPack* pack) {
    if (pack) pack->call();
}

void CRVLifeBar::setBarPercentage(float percent) {
    if (m_pProgressTimer) m_pProgressTimer->setPercentage(percent);
}

float CRVLifeBar::getBarPercentage() const {
    return m_pProgressTimer ? m_pProgressTimer->getPercentage() : 0;
}
