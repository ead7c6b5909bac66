/*
 * Gives the three bound test classes the script names and method tables that Lunar registers, each
 * table ending in a null entry; the two engine classes also take in the shared object entries,
 * which the plain facade, being no engine object, goes without.
 */
#include "BindingFixture.h"

const char lua_Probe::className[] = "Probe";
Lunar<lua_Probe>::RegType lua_Probe::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"args", &lua_Probe::args},
    {"argCount", &lua_Probe::argCount},
    {"getObject", &lua_Probe::getObject},
    {"args", &lua_Probe::args},
    {nullptr, nullptr},
};

// Only the two numbers are carried over; the copy's call and release counts start at zero.
engine::Object* lua_Probe::copyWithZone(engine::CopyZone*) {
    auto* duplicate = new lua_Probe();
    duplicate->m_a = m_a;
    duplicate->m_b = m_b;
    return duplicate;
}

const char lua_DerivedProbe::className[] = "DerivedProbe";
Lunar<lua_DerivedProbe>::RegType lua_DerivedProbe::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"args", &lua_DerivedProbe::args},
    {nullptr, nullptr},
};

const char lua_PlainFacade::className[] = "PlainFacade";
Lunar<lua_PlainFacade>::RegType lua_PlainFacade::methods[] = {
    {"hello", &lua_PlainFacade::hello},       {"collectDuring", &lua_PlainFacade::collectDuring},
    {"echo", &lua_PlainFacade::echo},         {"callBack", &lua_PlainFacade::callBack},
    {"fail", &lua_PlainFacade::fail},         {"handsItselfOn", &lua_PlainFacade::handsItselfOn},
    {"yieldNow", &lua_PlainFacade::yieldNow}, {nullptr, nullptr},
};
