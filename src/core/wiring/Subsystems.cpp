/*
 * Keeps the installed descriptions in one list and walks it for start-up steps, step updates and
 * dynamic classes, so installation order is their order. Purges differ: the caller's list sets the
 * order and the descriptions only supply the functions. A subsystem takes part only after
 * install(), and faults() holds the list against the purge orders and the ownership table.
 */
#include "src/core/wiring/Subsystems.h"

#include "engine/base/Assert.h"
#include "src/core/wiring/PurgeOrders.h"

#include <cstdarg>
#include <cstdio>
#include <set>

namespace {

// Merges the reset and exit orders and keeps the first sight of each singleton, so that one named
// in both is checked once.
std::vector<Singleton> allSingletons() {
    std::vector<Singleton> all;
    std::set<int> seen;
    for (std::span<const Singleton> order : {resetPurgeOrder(), exitPurgeOrder()})
        for (Singleton s : order)
            if (seen.insert(static_cast<int>(s)).second) all.push_back(s);
    return all;
}

// Answers the row even when its purge is null, which lets faults() tell a declared gap from a
// forgotten singleton.
const SingletonPurge* listing(const SubsystemDescription& d, Singleton singleton) {
    for (const SingletonPurge& p : d.purges)
        if (p.singleton == singleton) return &p;
    return nullptr;
}

// The attribute lets the compiler check the arguments against the format; a line longer than 255
// characters is cut.
__attribute__((format(printf, 1, 2))) std::string text(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

} // namespace

Subsystems& Subsystems::shared() {
    static Subsystems subsystems;
    return subsystems;
}

// Keeps only the address, so the description must outlive its installation. A repeated number is
// still added and shows up in faults().
void Subsystems::install(const SubsystemDescription& description) {
    m_descriptions.push_back(&description);
    if (description.installServices) description.installServices();
}

void Subsystems::clear() {
    // Services go in reverse, so those of a later subsystem are removed before the ones installed
    // ahead of them.
    for (auto it = m_descriptions.rbegin(); it != m_descriptions.rend(); ++it)
        if ((*it)->removeServices) (*it)->removeServices();
    m_descriptions.clear();
}

bool Subsystems::isInstalled(int number) const {
    for (const SubsystemDescription* d : m_descriptions)
        if (d->number == number) return true;
    return false;
}

std::vector<std::string> Subsystems::faults() const {
    std::vector<std::string> faults;
    std::set<int> numbers;
    for (const SubsystemDescription* d : m_descriptions) {
        if (!numbers.insert(d->number).second)
            faults.push_back(text("wiring: %s is installed twice (%d)", d->name, d->number));
        for (const SingletonPurge& p : d->purges)
            if (singletonOwner(p.singleton) != d->number)
                faults.push_back(
                    text("wiring: %s purges %s, which it does not own", d->name, singletonName(p.singleton)));
    }
    for (Singleton s : allSingletons()) {
        int listed = 0;
        // Only the owner's row counts here; a row in another subsystem has been reported by the
        // loop above.
        for (const SubsystemDescription* d : m_descriptions)
            if (d->number == singletonOwner(s) && listing(*d, s)) ++listed;
        // A subsystem that is not installed owes no listing, so a core run alone raises no fault
        // for the others' singletons.
        if (isInstalled(singletonOwner(s)) && listed == 0)
            faults.push_back(
                text("wiring: %s is not listed by subsystem %d", singletonName(s), singletonOwner(s)));
    }
    std::set<std::string> classes;
    for (const DynamicClassEntry& entry : dynamicClasses())
        if (!classes.insert(entry.name).second)
            faults.push_back(text("wiring: class %s is given twice", entry.name));
    return faults;
}

bool Subsystems::check() const {
    const std::vector<std::string> found = faults();
    for (const std::string& fault : found)
        ENGINE_ASSERT(false, fault.c_str());
    return found.empty();
}

bool Subsystems::has(StartupPlace place) const {
    for (const SubsystemDescription* d : m_descriptions)
        for (const StartupStep& step : d->steps)
            if (step.place == place && step.run) return true;
    return false;
}

void Subsystems::run(StartupPlace place, lua_State* L) const {
    for (const SubsystemDescription* d : m_descriptions)
        for (const StartupStep& step : d->steps)
            if (step.place == place && step.run) step.run(L);
}

void Subsystems::runStepUpdates() const {
    for (const SubsystemDescription* d : m_descriptions)
        if (d->stepUpdate) d->stepUpdate();
}

void (*Subsystems::purgeOf(Singleton singleton) const)() {
    // A null purge does not end the search. When none is found the answer is null, and purge()
    // skips the singleton without counting it.
    for (const SubsystemDescription* d : m_descriptions)
        if (const SingletonPurge* p = listing(*d, singleton); p && p->purge) return p->purge;
    return nullptr;
}

int Subsystems::purge(std::span<const Singleton> order) const {
    int ran = 0;
    for (Singleton s : order) {
        if (void (*purge)() = purgeOf(s)) {
            purge();
            ++ran;
        }
    }
    return ran;
}

std::vector<DynamicClassEntry> Subsystems::dynamicClasses() const {
    std::vector<DynamicClassEntry> rows;
    for (const SubsystemDescription* d : m_descriptions)
        rows.insert(rows.end(), d->dynamicClasses.begin(), d->dynamicClasses.end());
    return rows;
}
