/*
 * Passes the subsystems' rows to the factory by name, so of two rows with the same name the later
 * one wins.
 */
#include "src/core/factory/DynamicClassTable.h"

#include "src/core/wiring/Subsystems.h"

std::vector<DynamicClassEntry> dynamicClassTable() {
    return Subsystems::shared().dynamicClasses();
}

void registerDynamicClasses() {
    DynamicClassFactory* factory = DynamicClassFactory::share();
    for (const DynamicClassEntry& entry : dynamicClassTable())
        factory->reg(entry.name, entry.create);
}
