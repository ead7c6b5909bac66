#pragma once

#include "engine/base/Object.h"

#include <climits>
#include <cstdio>
#include <type_traits>
#include <vector>

namespace engine {

// An ordered, retaining list of objects.
//
// forEach is the guarded walk: before each element it checks that the
// length and the storage are those of the start of the walk; on a change it
// prints "error:array modified in iteration!" to standard output and stops.
// Code that changes an array while walking it walks a copy.
class Array : public Object {
public:
    static constexpr unsigned kNotFound = UINT_MAX;

    Array() = default;
    ~Array() override;

    static Array* create();
    static Array* createWithCapacity(unsigned capacity);
    // A new array holding the objects of other (retained again).
    static Array* createWithArray(const Array* other);
    bool init() { return initWithCapacity(1); }
    bool initWithCapacity(unsigned capacity);

    unsigned count() const { return static_cast<unsigned>(m_data.size()); }
    unsigned capacity() const { return static_cast<unsigned>(m_data.capacity()); }
    bool empty() const { return m_data.empty(); }

    // Null for an index out of range.
    Object* objectAtIndex(unsigned index) const;
    Object* lastObject() const { return m_data.empty() ? nullptr : m_data.back(); }
    unsigned indexOfObject(const Object* object) const;
    bool containsObject(const Object* object) const { return indexOfObject(object) != kNotFound; }
    bool isEqualToArray(const Array* other) const;

    // Null objects are refused.
    void addObject(Object* object);
    void addObjectsFromArray(const Array* other);
    // index may be count() (append); larger indices are refused.
    void insertObject(Object* object, unsigned index);
    void replaceObjectAtIndex(unsigned index, Object* object);
    void exchangeObjectAtIndex(unsigned a, unsigned b);
    void reverseObjects();
    // Puts the objects in the order that order gives by their present
    // indices; an order that does not name each index once is refused
    // (false, nothing changes).
    bool reorder(const std::vector<unsigned>& order);

    void removeLastObject(bool releaseObject = true);
    // Removes the first occurrence.
    void removeObject(Object* object, bool releaseObject = true);
    void removeObjectAtIndex(unsigned index, bool releaseObject = true);
    // Removes every occurrence of each object of other.
    void removeObjectsInArray(const Array* other);
    void removeAllObjects();
    // Moves the last object into index (order not kept).
    void fastRemoveObjectAtIndex(unsigned index);

    Object* copyWithZone(CopyZone* zone) override;
    bool isEqual(const Object* other) const override;

    // f(Object*) returning void, or bool where true stops the walk.
    template <class F> void forEach(F&& f) const {
        const std::size_t length = m_data.size();
        Object* const* storage = m_data.data();
        for (std::size_t i = 0; i < length; ++i) {
            if (m_data.size() != length || m_data.data() != storage) {
                reportModifiedInIteration();
                return;
            }
            if constexpr (std::is_same_v<decltype(f(storage[i])), bool>) {
                if (f(storage[i])) return;
            } else {
                f(storage[i]);
            }
        }
    }

    // Direct access for range loops that do not change the array.
    const std::vector<Object*>& data() const { return m_data; }

private:
    static void reportModifiedInIteration();
    std::vector<Object*> m_data;
};

} // namespace engine
