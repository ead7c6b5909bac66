/*
 * Answers a boss plot request by posting the end notice at once, so waiting observers can
 * continue.
 */
#include "src/battle/field/CRVBattlePlotServices.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"

void CRVBattlePlotServices::bossPlotPosted(const std::string&) {
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::BossPlotEnd);
}
