/*
 * Keeps the name-keyed table of classes that the pool may build. Creation and class tests both
 * look up a row first, so a name without one yields no object and fails its test.
 */
#include "src/battle/units/CRVSpriteCatchClasses.h"

#include "src/core/factory/DynamicClassFactory.h"

#include <map>

namespace {

std::map<std::string, CRVSpriteCatchClasses::Row>& rows() {
    // Built on first use, so registration during static initialisation already finds it.
    static std::map<std::string, CRVSpriteCatchClasses::Row> table;
    return table;
}

} // namespace

void CRVSpriteCatchClasses::add(std::span<const Row> added) {
    for (const Row& row : added)
        rows()[row.name] = row;
}

void CRVSpriteCatchClasses::remove(std::span<const Row> removed) {
    for (const Row& row : removed)
        rows().erase(row.name);
}

const CRVSpriteCatchClasses::Row* CRVSpriteCatchClasses::find(const std::string& name) {
    auto it = rows().find(name);
    return it == rows().end() ? nullptr : &it->second;
}

Lua_ArmSprite* CRVSpriteCatchClasses::create(const std::string& name) {
    const Row* row = find(name);
    void* made = row ? DynamicClassFactory::share()->CreateClass(name) : nullptr;
    return made ? row->cast(made) : nullptr;
}

bool CRVSpriteCatchClasses::isA(const Lua_ArmSprite* object, const std::string& name) {
    const Row* row = find(name);
    return object && row && row->test(object);
}
