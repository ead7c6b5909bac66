/*
 * Keeps purge functions by name and runs tables of steps in order, where a step's own purge wins
 * and the registry is asked only when that is null.
 */
#include "src/core/reset/SingletonPurges.h"

#include <map>
#include <string>

namespace {

// Built on first use, so provide also works during static initialisation.
std::map<std::string, SingletonPurges::PurgeFunction>& providedPurges() {
    static std::map<std::string, SingletonPurges::PurgeFunction> purges;
    return purges;
}

} // namespace

void SingletonPurges::provide(const char* name, PurgeFunction purge) {
    if (!name) return;
    // A null purge withdraws the name, and run then skips that step.
    if (purge)
        providedPurges()[name] = purge;
    else
        providedPurges().erase(name);
}

SingletonPurges::PurgeFunction SingletonPurges::provided(const char* name) {
    if (!name) return nullptr;
    auto it = providedPurges().find(name);
    return it == providedPurges().end() ? nullptr : it->second;
}

int SingletonPurges::run(const SingletonPurgeStep* steps, std::size_t count) {
    int ran = 0;
    for (std::size_t i = 0; i < count; ++i) {
        PurgeFunction purge = steps[i].purge ? steps[i].purge : provided(steps[i].name);
        if (!purge) continue;
        purge();
        ++ran;
    }
    return ran;
}
