/*
 * Implements the retaining list over a plain vector of pointers, with one reference held for each
 * slot, so an object stored twice is retained twice. Adding retains before the pointer is stored,
 * and removal takes the pointer out before releasing it, because a release can destroy the object
 * and run code that looks at this array. Bad indices and null objects are reported through
 * ENGINE_ASSERT, which does not stop execution, so each check also returns.
 */
#include "engine/base/Array.h"

#include "engine/base/Assert.h"

#include <algorithm>

namespace engine {

Array::~Array() {
    removeAllObjects();
}

Array* Array::create() {
    return createAutoreleased<Array>();
}

Array* Array::createWithCapacity(unsigned capacity) {
    auto* array = new Array();
    array->initWithCapacity(capacity);
    // The reference from new goes to the autorelease pool; a caller that keeps the array must
    // retain it.
    array->autorelease();
    return array;
}

Array* Array::createWithArray(const Array* other) {
    Array* array = createWithCapacity(other ? std::max(1u, other->count()) : 1u);
    array->addObjectsFromArray(other);
    return array;
}

bool Array::initWithCapacity(unsigned capacity) {
    removeAllObjects();
    m_data.reserve(std::max(1u, capacity));
    return true;
}

Object* Array::objectAtIndex(unsigned index) const {
    if (index >= m_data.size()) {
        ENGINE_ASSERT(false, "index out of range in objectAtIndex()");
        return nullptr;
    }
    return m_data[index];
}

// Compares pointers, unlike isEqualToArray, which asks the elements themselves through isEqual.
unsigned Array::indexOfObject(const Object* object) const {
    auto it = std::find(m_data.begin(), m_data.end(), object);
    return it == m_data.end() ? kNotFound : static_cast<unsigned>(it - m_data.begin());
}

bool Array::isEqualToArray(const Array* other) const {
    if (!other || other->count() != count()) return false;
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        if (!m_data[i]->isEqual(other->m_data[i])) return false;
    }
    return true;
}

void Array::addObject(Object* object) {
    if (!object) {
        ENGINE_ASSERT(false, "Invalid parameter!");
        return;
    }
    object->retain();
    m_data.push_back(object);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other || other == this) {
        if (other == this) {
            // Appending to itself walks a copy, since push_back may move the storage under the
            // loop. [A, B] becomes [A, B, A, B].
            std::vector<Object*> copy = m_data;
            for (Object* o : copy)
                addObject(o);
        }
        return;
    }
    m_data.reserve(m_data.size() + other->m_data.size());
    for (Object* o : other->m_data)
        addObject(o);
}

void Array::insertObject(Object* object, unsigned index) {
    if (!object || index > m_data.size()) {
        ENGINE_ASSERT(false, "Invalid parameter!");
        return;
    }
    object->retain();
    m_data.insert(m_data.begin() + index, object);
}

void Array::replaceObjectAtIndex(unsigned index, Object* object) {
    if (!object || index >= m_data.size()) {
        ENGINE_ASSERT(false, "Invalid parameter!");
        return;
    }
    // Retain comes before release so that replacing an object with itself cannot destroy it in
    // between.
    object->retain();
    Object* old = m_data[index];
    m_data[index] = object;
    old->release();
}

void Array::exchangeObjectAtIndex(unsigned a, unsigned b) {
    if (a >= m_data.size() || b >= m_data.size()) {
        ENGINE_ASSERT(false, "index out of range in exchangeObjectAtIndex()");
        return;
    }
    // Swapping moves references without changing their number. Length and storage stay the same
    // too, so a running forEach does not notice it.
    std::swap(m_data[a], m_data[b]);
}

void Array::reverseObjects() {
    std::reverse(m_data.begin(), m_data.end());
}

bool Array::reorder(const std::vector<unsigned>& order) {
    if (order.size() != m_data.size()) return false;
    // Equal length, indices in range and no repeats together prove that each index is named once.
    // The check ends before anything is moved, so a refusal leaves the array untouched.
    std::vector<bool> named(order.size(), false);
    for (unsigned index : order) {
        if (index >= order.size() || named[index]) return false;
        named[index] = true;
    }
    std::vector<Object*> reordered;
    reordered.reserve(order.size());
    // Position i receives the object now at order[i]: with [A, B, C], the order {2, 0, 1} gives
    // [C, A, B].
    for (unsigned index : order)
        reordered.push_back(m_data[index]);
    m_data.swap(reordered);
    return true;
}

void Array::removeLastObject(bool releaseObject) {
    if (m_data.empty()) return;
    Object* last = m_data.back();
    m_data.pop_back();
    if (releaseObject) last->release();
}

void Array::removeObject(Object* object, bool releaseObject) {
    unsigned index = indexOfObject(object);
    if (index != kNotFound) removeObjectAtIndex(index, releaseObject);
}

// With releaseObject false the array's reference is not dropped but passes to the caller, who must
// release it later.
void Array::removeObjectAtIndex(unsigned index, bool releaseObject) {
    if (index >= m_data.size()) {
        ENGINE_ASSERT(false, "index out of range in removeObjectAtIndex()");
        return;
    }
    Object* object = m_data[index];
    m_data.erase(m_data.begin() + index);
    if (releaseObject) object->release();
}

void Array::removeObjectsInArray(const Array* other) {
    if (!other) return;
    // Keep the objects alive until every occurrence is gone (other may be this).
    std::vector<Object*> doomed = other->m_data;
    for (Object* o : doomed)
        o->retain();
    for (Object* o : doomed) {
        // Each slot held its own reference, so removing A from [A, B, A] needs two releases. If A
        // is listed again in doomed, the count is then 0 and nothing more is released.
        auto occurrences = std::count(m_data.begin(), m_data.end(), o);
        m_data.erase(std::remove(m_data.begin(), m_data.end(), o), m_data.end());
        for (; occurrences > 0; --occurrences)
            o->release();
    }
    for (Object* o : doomed)
        o->release();
}

void Array::removeAllObjects() {
    // The array is already empty when the releases begin, so destructors that reach back into it
    // find no dying objects. Reserving the old capacity spares regrowth on refill.
    std::vector<Object*> old;
    old.swap(m_data);
    m_data.reserve(old.capacity());
    for (Object* o : old)
        o->release();
}

void Array::fastRemoveObjectAtIndex(unsigned index) {
    if (index >= m_data.size()) {
        ENGINE_ASSERT(false, "index out of range in fastRemoveObjectAtIndex()");
        return;
    }
    Object* object = m_data[index];
    // Fills the gap in constant time instead of shifting the tail; for the last index this is a
    // harmless self-assignment.
    m_data[index] = m_data.back();
    m_data.pop_back();
    object->release();
}

Object* Array::copyWithZone(CopyZone* zone) {
    Array* copy = (zone && zone->object) ? dynamic_cast<Array*>(zone->object) : nullptr;
    if (!copy) copy = new Array();
    copy->initWithCapacity(std::max(1u, count()));
    for (Object* o : m_data) {
        // Elements that cannot copy themselves are shared.
        Object* element = o->copy();
        copy->addObject(element ? element : o);
        // addObject took its own reference, so the one that came with the fresh copy is given up
        // here.
        if (element) element->release();
    }
    return copy;
}

bool Array::isEqual(const Object* other) const {
    return isEqualToArray(dynamic_cast<const Array*>(other));
}

void Array::reportModifiedInIteration() {
    std::fputs("error:array modified in iteration!\n", stdout);
    std::fflush(stdout);
}

} // namespace engine
