// The singletons of the subsystems above the core that the reset and the
// exit purge: the library hands them to the core's purge lists when it is
// loaded, before a shell calls any entry.

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVRecord.h"
#include "src/core/reset/SingletonPurges.h"

namespace {

struct SubsystemPurges {
    SubsystemPurges() {
        SingletonPurges::provide("CRVRecord", &CRVRecord::purge);
        SingletonPurges::provide("CRVNotificationCenter", &CRVNotificationCenter::purgeNotificationCenter);
    }
};

const SubsystemPurges g_subsystemPurges;

} // namespace
