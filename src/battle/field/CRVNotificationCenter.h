#pragma once

#include "engine/actions/CallFunc.h"
#include "engine/base/Array.h"
#include "engine/base/Object.h"

// The battle's publish/subscribe service: observers register for a
// notification name and are called synchronously, in registration order,
// inside the poster's call. One per battle.
class CRVNotificationCenter : public engine::Object {
public:
    static CRVNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    ~CRVNotificationCenter() override;

    // At most one entry per (target, name): a second registration is ignored.
    void addObserver(engine::Object* target, engine::SEL_CallFuncO callback, const char* name,
                     engine::Object* senderFilter);
    void removeObserver(engine::Object* target, const char* name);
    int removeAllObservers(engine::Object* target);
    void registerScriptObserver(engine::Object* target, int handler, const char* name);
    void unregisterScriptObserver(engine::Object* target, const char* name);
    void postNotification(const char* name, engine::Object* object);
    void postNotification(const char* name) { postNotification(name, nullptr); }
    int getObserverHandlerByName(const char* name);
    bool observerExisted(engine::Object* target, const char* name);

    unsigned observerCount() const { return m_pObservers->count(); }

private:
    CRVNotificationCenter();
    void append(engine::Object* target, engine::SEL_CallFuncO callback, const char* name,
                engine::Object* senderFilter, int handler);
    void removeFirst(engine::Object* target, const char* name);

    engine::Array* m_pObservers;
};
