/*
 * Ties the battle zoom to the army's camera following. Both the script form and direct callers go
 * through setSceneScale, which switches following off itself before the zoom starts, or hands the
 * switching on to the camera as a follow-up action.
 */
#include "src/battle/field/CRVBattleCameraControls.h"

#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/lua_RVBattleField.h"

#include "engine/actions/CallFuncND.h"
#include "engine/actions/Sequence.h"

#include <cfloat>
#include <cmath>

void CRVBattleCameraControls::cameraFollowArmy(engine::Node*, void* data) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (field && field->getArmy()) field->getArmy()->setCameraFollow(data != nullptr);
}

void CRVBattleCameraControls::setSceneScale(float duration, float delay, float scale,
                                            const engine::Point* centre, engine::FiniteTimeAction* action) {
    engine::FiniteTimeAction* followUp = action;
    // A zoom of 0.001 or less leaves following as it is and passes the caller's action on
    // unchanged.
    if (duration > 0.001f) {
        if (std::fabs(scale - 1.0f) < FLT_EPSILON) {
            // Only its address matters, as data that is not null. It is static because the action
            // uses the pointer later, after this call has returned.
            static char on = 1;
            engine::FiniteTimeAction* follow = engine::CallFuncND::create(&cameraFollowArmy, &on);
            followUp = action ? engine::Sequence::createWithTwoActions(follow, action) : follow;
        } else {
            if (CRVCamera* camera = CRVCamera::existing()) camera->StopFollow();
            cameraFollowArmy(nullptr, nullptr);
        }
    }
    if (CRVCamera* camera = CRVCamera::share())
        camera->setCameraScale(duration, delay, scale, centre, followUp);
}

int CRVBattleCameraControls::luaSetSceneScale(lua_State* L) {
    // Missing arguments mean duration 0 and scale 1: an instant return to normal size.
    const float duration = static_cast<float>(luaL_optnumber(L, 1, 0));
    const float scale = static_cast<float>(luaL_optnumber(L, 2, 1));
    setSceneScale(duration, 0, scale, nullptr, nullptr);
    return 0;
}
