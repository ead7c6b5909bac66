#pragma once

#include "src/core/factory/DynamicClassEntry.h"

#include <span>
#include <vector>

// Every game class that configuration names, in the order of registration:
// the core's own rows, then the rows the subsystems above it provided.
const std::vector<DynamicClassEntry>& dynamicClassTable();

// The subsystems above the core add their rows here (the shell library
// does it when it is loaded, before the launch): the core names none of
// their classes. A row whose name the table holds already is ignored.
void provideDynamicClasses(std::span<const DynamicClassEntry> entries);

// Registers the whole table with the factory; the launch runs it once,
// before any configuration is read.
void registerDynamicClasses();
