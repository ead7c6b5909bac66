/*
 * Holds the one pointer through which the field reaches its services, with a static default object
 * behind it, so that shared() has an object to return before anything is installed. The defaults
 * forward to the camera and background splice singletons. Purging drops those two and resets the
 * debug switches.
 */
#include "src/battle/field/CRVBattleFieldServices.h"

#include "src/battle/field/CRVBackgroundSplice.h"
#include "src/battle/field/CRVBattleDebugSwitches.h"
#include "src/battle/field/CRVCamera.h"

namespace {

CRVBattleFieldServices g_defaultServices;
CRVBattleFieldServices* g_pServices = nullptr;

} // namespace

CRVBattleFieldServices* CRVBattleFieldServices::shared() {
    return g_pServices ? g_pServices : &g_defaultServices;
}

CRVBattleFieldServices* CRVBattleFieldServices::installed() {
    return g_pServices;
}

void CRVBattleFieldServices::setShared(CRVBattleFieldServices* services) {
    // Not owned; null brings the defaults back.
    g_pServices = services;
}

void CRVBattleFieldServices::setupCamera(lua_RVBattleField*, const engine::Point& threshold) {
    if (CRVCamera* camera = CRVCamera::share()) camera->setThreshold(threshold);
}

void CRVBattleFieldServices::initBattleServices(lua_RVBattleField*) {
    CRVBackgroundSplice::share()->init();
}

void CRVBattleFieldServices::checkSplice(float dt, float armyX) {
    CRVBackgroundSplice::share()->checkSplice(dt, armyX);
}

void CRVBattleFieldServices::purgeBattleServices() {
    CRVBackgroundSplice::purge();
    CRVCamera::purge();
    CRVBattleDebugSwitches::reset();
}
