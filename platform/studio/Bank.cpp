/*
 * Implements the bank handle's calls on state held in SystemCore rather than in the handle. Each
 * call passes through withBank, which looks the handle up by its address and runs the operation on
 * the state found.
 */
#include "platform/studio/Bank.h"

#include "platform/studio/SystemCore.h"

namespace studio {

namespace {

// A pointer missing from core.banks gives ERR_INVALID_HANDLE and f does not run, so output
// arguments stay as they were.
template <class F> Result withBank(Bank* bank, F&& f) {
    return withCore(bank, [&](SystemCore& core, auto&) {
        auto it = core.banks.find(bank);
        return it == core.banks.end() ? ERR_INVALID_HANDLE : f(core, it->second);
    });
}

} // namespace

Result Bank::loadSampleData() {
    return withBank(this, [](SystemCore&, BankState& state) {
        state.sampleData = true;
        return OK;
    });
}

Result Bank::unloadSampleData() {
    return withBank(this, [](SystemCore&, BankState& state) {
        state.sampleData = false;
        return OK;
    });
}

Result Bank::unload() {
    return withBank(this, [this](SystemCore& core, BankState&) {
        // Nothing after this line may use the bank's state, as the handle is no longer valid.
        core.destroyBank(this);
        return OK;
    });
}

Result Bank::getEventCount(int* count) {
    if (!count) return ERR_INVALID_PARAM;
    return withBank(this, [&](SystemCore&, BankState& state) {
        *count = static_cast<int>(state.descriptions.size());
        return OK;
    });
}

Result Bank::isSampleDataLoaded(bool* loaded) {
    if (!loaded) return ERR_INVALID_PARAM;
    return withBank(this, [&](SystemCore&, BankState& state) {
        *loaded = state.sampleData;
        return OK;
    });
}

} // namespace studio
