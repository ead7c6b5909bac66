#include "src/battle/field/CRVNotificationCenter.h"

#include "src/battle/field/CRVNotificationObserver.h"

#include <cstring>

namespace {

CRVNotificationCenter* g_center = nullptr;

CRVNotificationObserver* asObserver(engine::Object* o) {
    return static_cast<CRVNotificationObserver*>(o);
}

} // namespace

CRVNotificationCenter::CRVNotificationCenter() : m_pObservers(engine::Array::createWithCapacity(3)) {
    m_pObservers->retain();
}

CRVNotificationCenter::~CRVNotificationCenter() {
    m_pObservers->release();
}

CRVNotificationCenter* CRVNotificationCenter::sharedNotificationCenter() {
    if (!g_center) g_center = new CRVNotificationCenter();
    return g_center;
}

void CRVNotificationCenter::purgeNotificationCenter() {
    if (!g_center) return;
    CRVNotificationCenter* center = g_center;
    g_center = nullptr;
    center->release();
}

void CRVNotificationCenter::append(engine::Object* target, engine::SEL_CallFuncO callback, const char* name,
                                   engine::Object* senderFilter, int handler) {
    if (!name || observerExisted(target, name)) return;
    auto* entry = new CRVNotificationObserver(target, callback, name, senderFilter, handler);
    m_pObservers->addObject(entry);
    entry->release();
}

void CRVNotificationCenter::addObserver(engine::Object* target, engine::SEL_CallFuncO callback,
                                        const char* name, engine::Object* senderFilter) {
    append(target, callback, name, senderFilter, 0);
}

void CRVNotificationCenter::registerScriptObserver(engine::Object* target, int handler, const char* name) {
    append(target, nullptr, name, nullptr, handler);
}

void CRVNotificationCenter::removeFirst(engine::Object* target, const char* name) {
    engine::Object* found = nullptr;
    m_pObservers->forEach([&](engine::Object* o) {
        if (!asObserver(o)->isFor(target, name)) return false;
        found = o;
        return true;
    });
    if (found) m_pObservers->removeObject(found);
}

void CRVNotificationCenter::removeObserver(engine::Object* target, const char* name) {
    removeFirst(target, name);
}

void CRVNotificationCenter::unregisterScriptObserver(engine::Object* target, const char* name) {
    removeFirst(target, name);
}

int CRVNotificationCenter::removeAllObservers(engine::Object* target) {
    engine::Array* matching = engine::Array::create();
    m_pObservers->forEach([&](engine::Object* o) {
        if (target && asObserver(o)->getTarget() == target) matching->addObject(o);
    });
    m_pObservers->removeObjectsInArray(matching);
    return static_cast<int>(matching->count());
}

void CRVNotificationCenter::postNotification(const char* name, engine::Object* object) {
    if (!name) return;
    // The snapshot keeps entries removed during the post alive until it ends;
    // entries added during the post wait for the next one.
    engine::Array* snapshot = engine::Array::createWithArray(m_pObservers);
    for (engine::Object* o : snapshot->data()) {
        CRVNotificationObserver* entry = asObserver(o);
        if (entry->getName() == name) entry->deliver(object);
    }
}

int CRVNotificationCenter::getObserverHandlerByName(const char* name) {
    if (!name || !*name) return -1;
    int handler = -1;
    m_pObservers->forEach([&](engine::Object* o) {
        if (asObserver(o)->getName() != name) return false;
        handler = asObserver(o)->getScriptHandler();
        return true;
    });
    return handler;
}

bool CRVNotificationCenter::observerExisted(engine::Object* target, const char* name) {
    bool found = false;
    m_pObservers->forEach([&](engine::Object* o) {
        found = asObserver(o)->isFor(target, name);
        return found;
    });
    return found;
}
