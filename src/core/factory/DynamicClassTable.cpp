#include "src/core/factory/DynamicClassTable.h"

// Each subsystem that builds registered classes includes their headers here
// and adds their rows to the table, each with VEK2_DYNAMIC_CLASS_ENTRY.

const std::vector<DynamicClassEntry>& dynamicClassTable() {
    static const std::vector<DynamicClassEntry> table = {
    };
    return table;
}

void registerDynamicClasses() {
    DynamicClassFactory* factory = DynamicClassFactory::share();
    for (const DynamicClassEntry& entry : dynamicClassTable())
        factory->reg(entry.name, entry.create);
}
