#pragma once

#include "src/core/factory/DynamicClassEntry.h"

#include <vector>

// Every game class that configuration names, in the order of registration:
// the rows of the installed subsystems' descriptions, in their order.
std::vector<DynamicClassEntry> dynamicClassTable();

// Registers the whole table with the factory; the launch runs it once,
// before any configuration is read.
void registerDynamicClasses();
