/*
 * Attaches a module to its host as a child node and manages the target list it holds. Entering the
 * stage starts the per-frame updates and leaving stops them; the clock runs just while the module
 * is active. The list is reference counted, so replacing or clearing it gives back the module's
 * hold, as does the destructor.
 */
#include "src/battle/units/CRVSpriteModule.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

CRVSpriteModule::CRVSpriteModule() = default;

CRVSpriteModule::~CRVSpriteModule() {
    if (m_pTargetList) m_pTargetList->release();
}

// The host is taken from m_pHost, so setHost must come first. A module that already has a parent
// is not added again.
void CRVSpriteModule::init(Lua_ArmSprite* host) {
    ENGINE_ASSERT(m_pHost != nullptr, "Sprite is NULL!");
    ENGINE_ASSERT(getParent() == nullptr, "init ! the module already has a parent");
    if (m_pHost && !getParent()) m_pHost->addChild(this);
    (void)host;
}

void CRVSpriteModule::reset() {
    setTargetNull();
    setDirection(1);
}

void CRVSpriteModule::setSpriteTarget(CRVSpriteTargetList* list) {
    if (list == m_pTargetList) return;
    // The new list is retained before the old one is released, so whatever that release frees
    // cannot take the new list with it.
    if (list) list->retain();
    if (m_pTargetList) m_pTargetList->release();
    m_pTargetList = list;
}

void CRVSpriteModule::setSpriteTarget(lua_CRVSpriteAI* unit) {
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    list->add(unit);
    setSpriteTarget(list);
}

void CRVSpriteModule::setTargetNull() {
    if (m_pTargetList) m_pTargetList->release();
    m_pTargetList = nullptr;
}

void CRVSpriteModule::update(float dt) {
    if (m_bActive) m_fClock += dt;
}

void CRVSpriteModule::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

// While the battle's layer is on stage the module is only being detached
// from the running battle and keeps its targets.
void CRVSpriteModule::onExit() {
    unscheduleUpdate();
    if (!lua_CRVParallaxNode::m_bIsEnter) setTargetNull();
    engine::Node::onExit();
}

lua_CRVSpriteAI* CRVSpriteModule::getUnit() const {
    return dynamic_cast<lua_CRVSpriteAI*>(m_pHost);
}

void CRVSpriteModule::log(const std::string& text) const {
    const lua_CRVSpriteAI* unit = getUnit();
    if (unit && unit->getWakeState() == 2)
        engine::log("Module %s %s \n", unit->getName().c_str(), text.c_str());
}
