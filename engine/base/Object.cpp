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

void Object::release() {
    // One atomic step decides which release is the last; a count already 0
    // is a failed check and stays 0.
    unsigned count = m_uReference.load(std::memory_order_relaxed);
    do {
        if (count == 0) {
            ENGINE_ASSERT(false, "reference count should greater than 0");
            return;
        }
    } while (!m_uReference.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed));
    if (count == 1) delete this;
}

void Object::retain() {
    const unsigned before = m_uReference.fetch_add(1, std::memory_order_relaxed);
    ENGINE_ASSERT(before > 0, "reference count should greater than 0");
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
