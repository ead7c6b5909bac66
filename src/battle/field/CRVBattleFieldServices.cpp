#include "src/battle/field/CRVBattleFieldServices.h"

namespace {

CRVBattleFieldServices g_defaultServices;
CRVBattleFieldServices* g_pServices = nullptr;

} // namespace

CRVBattleFieldServices* CRVBattleFieldServices::shared() { return g_pServices ? g_pServices : &g_defaultServices; }

void CRVBattleFieldServices::setShared(CRVBattleFieldServices* services) { g_pServices = services; }
