#pragma once

#include <cstdint>

struct lua_State;

namespace engine {

class Object;
class DataVisitor;

// The copying interface's zone: when it holds an object, the copy is made
// into that object instead of a new one.
struct CopyZone {
    Object* object = nullptr;
};

// The reference-counted root of every engine class. Count 1 at birth; the
// last release deletes the object through its virtual destructor.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual Object* copyWithZone(CopyZone* zone);
    virtual ~Object();
    virtual void release();
    virtual void retain();
    virtual Object* autorelease();
    virtual bool isEqual(const Object* other) const;
    virtual void acceptVisitor(DataVisitor& visitor);
    virtual void update(float dt);

    unsigned retainCount() const { return m_uReference; }
    Object* copy() { return copyWithZone(nullptr); }
    bool isSingleReference() const { return m_uReference == 1; }

    // A process-wide serial number, for debugging and stable identities.
    unsigned getID() const { return m_uID; }

protected:
    friend class AutoreleasePool;
    unsigned m_uReference = 1;
    unsigned m_uAutoReleaseCount = 0;
    unsigned m_uID = 0;
};

// Visitor over the value classes of the containers.
class DataVisitor {
public:
    virtual ~DataVisitor() = default;
    virtual void visitObject(const Object* p) = 0;
};

// Retains a pointer for as long as it is held.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_p(p) { if (m_p) m_p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~RefPtr() { if (m_p) m_p->release(); }
    RefPtr& operator=(const RefPtr& o) { reset(o.m_p); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { if (m_p) m_p->release(); m_p = o.m_p; o.m_p = nullptr; }
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (m_p) m_p->release();
        m_p = p;
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// createWith-style helper: new T, init(args...) or delete, autorelease.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* p = new T();
    if (p->init(static_cast<Args&&>(args)...)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

} // namespace engine
