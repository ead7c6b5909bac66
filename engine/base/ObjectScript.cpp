// The script hooks of the object base (added by the system) and the list of
// script records that its destruction clears.
#include "engine/base/Object.h"

#include <lua.hpp>

namespace engine {

int Object::pushMeToLua(lua_State* L) {
    lua_pushnil(L);
    return 0;
}

int Object::retain(lua_State*) {
    Object::retain();
    return 0;
}

int Object::release(lua_State*) {
    // This may delete the object, so nothing after it touches a member.
    Object::release();
    return 0;
}

int Object::autorelease(lua_State* L) {
    Object::autorelease();
    pushMeToLua(L);
    // Answers 1 whatever pushMeToLua returned: the default hook answers 0 yet has pushed nil, and
    // that nil is the result.
    return 1;
}

int Object::copy(lua_State* L) {
    Object* duplicate = copyWithZone(nullptr);
    if (!duplicate) {
        lua_pushnil(L);
        return 1;
    }
    duplicate->autorelease();
    duplicate->pushMeToLua(L);
    return 1;
}

// Links the record at the head, overwriting both its links, so it must not be in a list already.
void ScriptRecordList::attach(ScriptRecord* record) {
    record->prev = nullptr;
    record->next = m_pHead;
    if (m_pHead) m_pHead->prev = record;
    m_pHead = record;
}

void ScriptRecordList::detach(ScriptRecord* record) {
    // A record that clear() has unlinked has null links and is not the head, so detaching it
    // changes nothing.
    if (record->prev)
        record->prev->next = record->next;
    else if (m_pHead == record)
        m_pHead = record->next;
    if (record->next) record->next->prev = record->prev;
    record->prev = nullptr;
    record->next = nullptr;
}

void ScriptRecordList::clear() {
    ScriptRecord* record = m_pHead;
    m_pHead = nullptr;
    while (record) {
        // Read before the links are reset, or the walk would end after one record.
        ScriptRecord* next = record->next;
        record->object = nullptr;
        record->prev = nullptr;
        record->next = nullptr;
        record = next;
    }
}

} // namespace engine
