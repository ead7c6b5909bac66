/*
 * Reads and writes binding userdata through the engine's script record helpers. Each lookup starts
 * at a stack index and treats a null record as a value that is no binding userdata.
 */
#include "src/binding/LunarUserdata.h"

#include "engine/base/ScriptUserdata.h"

engine::ScriptRecord* lunar_toRecord(lua_State* L, int index) {
    return engine::scriptRecordAt(L, index);
}

void lunar_markClassMetatable(lua_State* L, int index, bool engine) {
    engine::markScriptClassMetatable(
        L, index, engine ? engine::ScriptClassKind::Engine : engine::ScriptClassKind::Plain);
}

void* lua_getLunarObject(lua_State* L, int index) {
    engine::ScriptRecord* record = lunar_toRecord(L, index);
    return record ? record->object : nullptr;
}

engine::Object* getLunarEngineObject(lua_State* L, int index) {
    return engine::scriptObjectAt(L, index);
}

int lua_setLuaDel(lua_State* L) {
    // A missing second argument reads as false, so calling with the userdata alone sets the flag
    // to 0.
    if (engine::ScriptRecord* record = lunar_toRecord(L, 1)) record->deleteFlag = lua_toboolean(L, 2) ? 1 : 0;
    return 0;
}
