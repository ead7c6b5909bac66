#include "src/core/factory/DynamicClassTable.h"

#include <cstring>

namespace {

// The core's own rows, each with VEK2_DYNAMIC_CLASS_ENTRY.
std::vector<DynamicClassEntry>& table() {
    static std::vector<DynamicClassEntry> rows = {};
    return rows;
}

bool holds(const char* name) {
    for (const DynamicClassEntry& entry : table())
        if (std::strcmp(entry.name, name) == 0) return true;
    return false;
}

} // namespace

const std::vector<DynamicClassEntry>& dynamicClassTable() {
    return table();
}

void provideDynamicClasses(std::span<const DynamicClassEntry> entries) {
    for (const DynamicClassEntry& entry : entries)
        if (entry.name && entry.create && !holds(entry.name)) table().push_back(entry);
}

void registerDynamicClasses() {
    DynamicClassFactory* factory = DynamicClassFactory::share();
    for (const DynamicClassEntry& entry : dynamicClassTable())
        factory->reg(entry.name, entry.create);
}
