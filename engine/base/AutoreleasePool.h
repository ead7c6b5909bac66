#pragma once

#include <vector>

namespace engine {

class Object;

// Holds one reference per autorelease of an object until it is drained.
class AutoreleasePool {
public:
    AutoreleasePool() = default;
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Object* object);
    // Forgets every entry of the object without releasing it (the object is
    // being destroyed).
    void removeObject(Object* object);
    // Releases every held reference once, in the order they were added.
    void clear();
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Object*> m_objects;
    std::vector<Object*>* m_draining = nullptr;
};

// The stack of pools of one thread. The rendering thread's is drained by the
// director after every logic step and every draw.
class PoolManager {
public:
    // The calling thread's manager, created on first use.
    static PoolManager* sharedPoolManager();
    // The calling thread's manager if it exists; never creates it.
    static PoolManager* existingForThisThread();
    static void purgePoolManager();

    ~PoolManager();
    void push();
    void pop();
    void finalize();
    void addObject(Object* object);
    void removeObject(Object* object);
    AutoreleasePool* getCurPool();
    std::size_t depth() const { return m_pools.size(); }

private:
    PoolManager();
    std::vector<AutoreleasePool*> m_pools;
};

// A scoped pool for worker threads and nested work: pushes on construction,
// drains and pops on destruction.
class ThreadAutoreleasePool {
public:
    ThreadAutoreleasePool();
    ~ThreadAutoreleasePool();
    ThreadAutoreleasePool(const ThreadAutoreleasePool&) = delete;
    ThreadAutoreleasePool& operator=(const ThreadAutoreleasePool&) = delete;

private:
    bool m_bOwnsManager;
};

} // namespace engine
