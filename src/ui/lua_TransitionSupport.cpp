/*
 * Turns the Lua stack of a transition call into a TransitionArgs, raising script errors for
 * arguments that do not fit the transition's kind.
 */
#include "src/ui/lua_TransitionSupport.h"

#include "src/binding/LunarUserdata.h"

#include <cstdint>

bool readTransitionArgs(lua_State* L, const char* className, TransitionArgKind kind, bool sceneRequired,
                        TransitionArgs& args) {
    const int given = lua_gettop(L);
    const bool countOk = kind == TransitionArgKind::Plain      ? given == 2
                         : kind == TransitionArgKind::Oriented ? given == 2 || given == 3
                                                               : given == 2 || given == 5;
    // luaL_error does not return, so the reads below can rely on the count.
    if (!countOk) luaL_error(L, "wrong number of arguments to '%s' (%d given)", className, given);
    args.duration = static_cast<float>(luaL_checknumber(L, 1));
    // The cast gives null for an engine object of another type, which then counts as a missing
    // scene.
    args.scene = dynamic_cast<engine::Scene*>(getLunarEngineObject(L, 2));
    if (kind == TransitionArgKind::Oriented && given == 3)
        args.orientation = static_cast<int>(luaL_checknumber(L, 3));
    if (kind == TransitionArgKind::Coloured && given == 5) {
        args.hasColor = true;
        // Narrowing keeps the low eight bits: 300 becomes 44 and -1 becomes 255.
        auto byte = [L](int i) {
            return static_cast<uint8_t>(static_cast<long long>(luaL_checknumber(L, i)));
        };
        args.color = engine::Color3B{byte(3), byte(4), byte(5)};
    }
    if (!args.scene && sceneRequired) luaL_error(L, "%s: argument 2 is no scene", className);
    return args.scene != nullptr;
}
