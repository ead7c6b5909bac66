/*
 * Calls each line's registerClass on L; the name is not read here.
 */
#include "src/binding/ScriptClassEntry.h"

void registerScriptClasses(lua_State* L, std::span<const ScriptClassEntry> classes) {
    for (const ScriptClassEntry& entry : classes)
        entry.registerClass(L);
}
