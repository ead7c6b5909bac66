#include "engine/base/Object.h"

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<unsigned> g_nextObjectId{1};
}

Object::Object() : m_uID(g_nextObjectId++) {}

Object::~Object() {
    if (m_pWeakControl) {
        m_pWeakControl->alive = false;
        m_pWeakControl->release();
    }
    // Destruction never creates the pool manager: objects destroyed while
    // the engine shuts down must not bring the pools back.
    if (m_uAutoReleaseCount > 0) {
        if (PoolManager* manager = PoolManager::existingForThisThread()) manager->removeObject(this);
    }
}

Object* Object::copyWithZone(CopyZone*) {
    return nullptr;
}

WeakControl* Object::weakControl() {
    if (!m_pWeakControl) m_pWeakControl = new WeakControl();
    return m_pWeakControl;
}

Object* Object::autorelease() {
    PoolManager::sharedPoolManager()->addObject(this);
    return this;
}

bool Object::isEqual(const Object* other) const {
    return this == other;
}

void Object::acceptVisitor(DataVisitor& visitor) {
    visitor.visitObject(this);
}

void Object::update(float) {}

} // namespace engine
