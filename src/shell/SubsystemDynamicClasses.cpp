// The classes of the subsystems above the core that configuration names:
// the library adds them to the core's dynamic class table when it is
// loaded, before the launch registers the table.

#include "src/battle/field/CRVMapGround.h"
#include "src/battle/field/CRVMapLava.h"
#include "src/battle/field/CRVMapWater.h"
#include "src/core/factory/DynamicClassTable.h"

namespace {

struct SubsystemDynamicClasses {
    SubsystemDynamicClasses() {
        const DynamicClassEntry rows[] = {
            VEK2_DYNAMIC_CLASS_ENTRY(CRVMapGround),
            VEK2_DYNAMIC_CLASS_ENTRY(CRVMapWater),
            VEK2_DYNAMIC_CLASS_ENTRY(CRVMapLava),
        };
        provideDynamicClasses(rows);
    }
};

const SubsystemDynamicClasses g_subsystemDynamicClasses;

} // namespace
