#pragma once

#include <lua.hpp>

namespace engine {
class FiniteTimeAction;
class Node;
struct Point;
} // namespace engine

// The camera switches of the battle that ultimates, plots and bosses use:
// the army's camera following and the scene zoom.
class CRVBattleCameraControls {
public:
    // Turns the shared battle field's army's camera following on when data
    // is not null, off when it is; shaped as a call-with-data selector.
    static void cameraFollowArmy(engine::Node* node, void* data);
    // Zooms the battle. A timed zoom back to scale 1 turns the army's
    // following on once the zoom's follow-up runs; a timed zoom to any other
    // scale stops following at once.
    static void setSceneScale(float duration, float delay, float scale, const engine::Point* centre,
                              engine::FiniteTimeAction* action);
    // The script form: (duration, scale), no delay, centre or follow-up.
    static int luaSetSceneScale(lua_State* L);
};
