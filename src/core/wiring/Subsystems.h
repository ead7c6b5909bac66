#pragma once

#include "src/core/wiring/SubsystemDescription.h"

#include <span>
#include <string>
#include <vector>

// The installed subsystems: the shell's wiring step installs each
// library's description, in order, before the launch; the core then runs
// their steps, purges and classes at its places. Nothing is installed by
// static construction: a core alone (as its tests run it) has no
// subsystems above it.
class Subsystems {
public:
    static Subsystems& shared();

    // Adds a description and installs its services. A second description
    // with the same number fails the check.
    void install(const SubsystemDescription& description);
    // Removes every description, and their services, in reverse order.
    void clear();

    bool empty() const { return m_descriptions.empty(); }
    bool isInstalled(int number) const;
    const std::vector<const SubsystemDescription*>& descriptions() const { return m_descriptions; }

    // Whether the wiring is whole: every singleton of an installed subsystem
    // is listed by it (and by no other), no subsystem is installed twice,
    // no dynamic class name is given twice. Each fault is a failed check
    // (logged and passed to the script error handler); answers whether
    // there was none.
    bool check() const;
    // The faults check() reports, as text.
    std::vector<std::string> faults() const;

    // Whether any subsystem has a step at the place; runs them in order.
    bool has(StartupPlace place) const;
    void run(StartupPlace place, lua_State* L) const;

    // Runs every subsystem's step update, in installation order.
    void runStepUpdates() const;

    // The provided purge of a singleton, or null.
    void (*purgeOf(Singleton singleton) const)();
    // Runs the provided purges of the order; answers how many ran.
    int purge(std::span<const Singleton> order) const;

    // Every dynamic class row, in installation order.
    std::vector<DynamicClassEntry> dynamicClasses() const;

private:
    std::vector<const SubsystemDescription*> m_descriptions;
};
