#include "src/battle/army/CRVActionProxy.h"

#include "src/battle/units/Lua_ArmSprite.h"

#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"

CRVActionProxy::~CRVActionProxy() {
    setHost(nullptr);
}

CRVActionProxy* CRVActionProxy::create(Lua_ArmSprite* armature) {
    if (!armature) return nullptr;
    auto* proxy = new CRVActionProxy();
    if (!proxy->init()) {
        delete proxy;
        return nullptr;
    }
    proxy->autorelease();
    armature->retain();
    armature->removeFromParentAndCleanup(false);
    proxy->addChild(armature);
    armature->release();
    proxy->setContentSize(armature->getCollisionRect(proxy, 0).size);
    armature->setPosition(engine::Point(proxy->getContentSize().width * 0.5f, 0));
    proxy->setHost(armature);
    return proxy;
}

void CRVActionProxy::setHost(Lua_ArmSprite* armature) {
    if (armature == m_pHost) return;
    if (armature) armature->retain();
    if (m_pHost) m_pHost->release();
    m_pHost = armature;
}

engine::Sequence* CRVActionProxy::runActionOnce(engine::FiniteTimeAction* action) {
    engine::Sequence* sequence =
        engine::Sequence::createWithTwoActions(action, engine::RemoveSelf::create(true));
    if (!sequence) return nullptr;
    sequence->setTag(kActionTag);
    runAction(sequence);
    return sequence;
}
