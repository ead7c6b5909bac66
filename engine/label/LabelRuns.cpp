/*
 * Tracks a single global run: begin opens it, add stamps tickets in order, and takeTurn accepts
 * them in that order until a mismatch closes it.
 */
#include "engine/label/LabelRuns.h"

namespace engine {

namespace {
std::uint64_t s_run = 0;
bool s_active = false;
std::uint32_t s_added = 0;
std::uint32_t s_expected = 0;
} // namespace

void LabelRuns::begin() {
    ++s_run;
    s_active = true;
    // Position 0 stays with the leader, which gets no ticket.
    s_added = 1;
    s_expected = 1;
}

void LabelRuns::add(LabelRunTicket& ticket) {
    ticket = {s_run, s_added++};
}

bool LabelRuns::takeTurn(LabelRunTicket& ticket) {
    if (s_active && ticket.run == s_run && ticket.position == s_expected && s_expected < s_added) {
        ++s_expected;
        return true;
    }
    s_active = false;
    return false;
}

void LabelRuns::reset() {
    s_active = false;
}

} // namespace engine
