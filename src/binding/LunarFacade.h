#pragma once

#include "engine/base/Object.h"

// The base of a bound class that is no engine object and that its own code
// deletes (a facade whose script "release" deletes it). Its destruction
// clears the records of its userdata, as an engine object's does, so that
// a script still holding one is told that the object was released instead
// of reaching freed memory.
class LunarFacade {
public:
    LunarFacade() = default;
    LunarFacade(const LunarFacade&) = delete;
    LunarFacade& operator=(const LunarFacade&) = delete;
    virtual ~LunarFacade() = default;

    engine::ScriptRecordList& scriptRecords() { return m_scriptRecords; }

private:
    engine::ScriptRecordList m_scriptRecords;
};
