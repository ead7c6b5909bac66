#pragma once

#include "engine/base/Assert.h"

#include <atomic>
#include <cstdint>

struct lua_State;

namespace engine {

class Object;
class DataVisitor;
struct WeakControl;

// (added by the system) The record inside a script userdata that stands for
// an object: the object (for engine classes, its Object base) and whether
// collecting the userdata may delete it. The records of an engine object are
// linked into the object, whose destruction clears them, so that a script
// still holding such a userdata never reaches freed memory.
struct ScriptRecord {
    void* object = nullptr;
    std::uint8_t deleteFlag = 1;
    ScriptRecord* prev = nullptr;
    ScriptRecord* next = nullptr;
};

// (added by the system) The script records pointing at one object.
class ScriptRecordList {
public:
    ScriptRecordList() = default;
    ScriptRecordList(const ScriptRecordList&) = delete;
    ScriptRecordList& operator=(const ScriptRecordList&) = delete;
    ~ScriptRecordList() {
        if (m_pHead) clear();
    }

    void attach(ScriptRecord* record);
    // The record must be one of this list.
    void detach(ScriptRecord* record);
    // Unlinks every record and leaves it without object.
    void clear();
    bool empty() const { return m_pHead == nullptr; }

private:
    ScriptRecord* m_pHead = nullptr;
};

// The copying interface's zone: when it holds an object, the copy is made
// into that object instead of a new one.
struct CopyZone {
    Object* object = nullptr;
};

// The reference-counted root of every engine class. Count 1 at birth; the
// last release deletes the object through its virtual destructor. The
// count is atomic: a worker thread may retain an object (to hand it to the
// rendering thread) while the rendering thread retains and releases it.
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

    // (added by the system) Script hooks. pushMeToLua pushes the object as
    // its script class and answers 1; this default pushes nil and answers 0.
    // The script variants of the counting operations use this base's own
    // retain, release and autorelease, whatever a class overrides; the
    // script autorelease pushes the object, the script copy pushes an
    // autoreleased copy (nil when there is none).
    virtual int pushMeToLua(lua_State* L);
    virtual int retain(lua_State* L);
    virtual int release(lua_State* L);
    virtual int autorelease(lua_State* L);
    int copy(lua_State* L);

    // (added by the system) The script userdata records of this object.
    ScriptRecordList& scriptRecords() { return m_scriptRecords; }

    unsigned retainCount() const { return m_uReference.load(std::memory_order_relaxed); }
    Object* copy() { return copyWithZone(nullptr); }
    bool isSingleReference() const { return retainCount() == 1; }

    // A process-wide serial number, for debugging and stable identities.
    unsigned getID() const { return m_uID; }

    // The liveness flag that weak references share with this object; made
    // on first use, told when the object is destroyed.
    WeakControl* weakControl();

protected:
    friend class AutoreleasePool;
    std::atomic<unsigned> m_uReference{1};
    unsigned m_uAutoReleaseCount = 0;
    unsigned m_uID = 0;

private:
    ScriptRecordList m_scriptRecords;
    WeakControl* m_pWeakControl = nullptr;
};

// The counting is defined here, so that a call the compiler binds statically
// (through a class that marks them final) runs without a call.
inline void Object::release() {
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

inline void Object::retain() {
    const unsigned before = m_uReference.fetch_add(1, std::memory_order_relaxed);
    if (before == 0) ENGINE_ASSERT(false, "reference count should greater than 0");
}

// Shared by an object and its weak references; freed with the last of them.
struct WeakControl {
    bool alive = true;
    unsigned holders = 1;
    void retain() { ++holders; }
    void release() {
        if (--holders == 0) delete this;
    }
};

// A reference that does not keep its object alive and answers null once
// the object is destroyed.
template <class T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) { reset(p); }
    WeakRef(const WeakRef& o) : m_p(o.m_p), m_pControl(o.m_pControl) {
        if (m_pControl) m_pControl->retain();
    }
    WeakRef& operator=(const WeakRef& o) {
        if (this != &o) {
            if (o.m_pControl) o.m_pControl->retain();
            if (m_pControl) m_pControl->release();
            m_p = o.m_p;
            m_pControl = o.m_pControl;
        }
        return *this;
    }
    ~WeakRef() {
        if (m_pControl) m_pControl->release();
    }
    void reset(T* p = nullptr) {
        WeakControl* control = p ? static_cast<Object*>(p)->weakControl() : nullptr;
        if (control) control->retain();
        if (m_pControl) m_pControl->release();
        m_p = p;
        m_pControl = control;
    }
    T* get() const { return m_pControl && m_pControl->alive ? m_p : nullptr; }
    // The pointer as it was set, alive or not: for identity comparisons only.
    T* address() const { return m_p; }

private:
    T* m_p = nullptr;
    WeakControl* m_pControl = nullptr;
};

// Visitor over the value classes of the containers.
class DataVisitor {
public:
    virtual ~DataVisitor() = default;
    virtual void visitObject(const Object* p) = 0;
};

// Retains a pointer for as long as it is held.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_p(p) {
        if (m_p) m_p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~RefPtr() {
        if (m_p) m_p->release();
    }
    RefPtr& operator=(const RefPtr& o) {
        reset(o.m_p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            if (m_p) m_p->release();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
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

// Points a retained slot at value: retains the new object, releases the old.
template <class T> void replaceRetained(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

// createWith-style helper: new T, init(args...) or delete, autorelease.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* p = new T();
    if (p->init(static_cast<Args&&>(args)...)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

} // namespace engine
