/*
 * Decides whether a chosen action may replace the running one, by counting rounds per series.
 * valueControl picks the action and files its series as pending, changeSeriesAction makes that
 * series current, and countRound adds one round and clears the current series, so a round counts
 * only when the three run in that order. m_pending and m_pCurrent point into series that m_series
 * owns.
 */
#include "src/battle/units/CRVActionCount.h"

#include <climits>

namespace {

constexpr int kUnlimited = INT_MAX;

struct Limits {
    int lower[3];
    int upper[3];
};

// Walk, Fight and Standby; other actions have no limits.
const Limits* limitsOf(int base) {
    static const Limits kWalk{{2, 0, 0}, {kUnlimited, 1, 0}};
    static const Limits kFight{{1, 0, 0}, {kUnlimited, 2, 2}};
    static const Limits kStandby{{3, 0, 0}, {kUnlimited, 2, 0}};
    switch (base) {
    case 0:
        return &kWalk;
    case 1:
        return &kFight;
    case 2:
        return &kStandby;
    default:
        return nullptr;
    }
}

int clampIndex(int index) {
    // -1 becomes 0 and 7 becomes 2, so the three-element limit arrays are not read outside their
    // bounds.
    return index < 0 ? 0 : (index > 2 ? 2 : index);
}

} // namespace

void CRVActionCount::countRound(int action) {
    if (!m_pCurrent || m_pCurrent->current != action) return;
    ++m_pCurrent->loops;
    m_pCurrent = nullptr;
}

bool CRVActionCount::isSameToCurrentSeries(int action) const {
    return m_pCurrent && m_pCurrent->base == action;
}

int CRVActionCount::currentAction(int& index) const {
    // index stays as passed when nothing is current.
    if (!m_pCurrent) return -1;
    index = m_pCurrent->variant;
    return m_pCurrent->current;
}

void CRVActionCount::changeSeriesAction(int action) {
    auto it = m_pending.find(action);
    if (it == m_pending.end()) return;
    m_pCurrent = it->second;
    m_pending.erase(it);
}

int CRVActionCount::valueControl(int base, int chosen, int& index) {
    const Limits* limits = limitsOf(base);
    if (!limits) return chosen;
    index = clampIndex(index);
    std::unique_ptr<Series>& slot = m_series[base];
    if (!slot) slot = std::make_unique<Series>(Series{base, chosen, index, 0});
    Series& s = *slot;
    // For Fight, 1 finished round of the base lets a chosen variant 1 take over with 0 rounds;
    // once that has 2 rounds, choosing it again falls to the branch below and returns to the base.
    if (chosen != s.current && s.loops >= limits->lower[s.variant]) {
        s.current = chosen;
        s.variant = index;
        s.loops = 0;
    } else if (chosen != s.current || s.loops < limits->lower[index] || s.loops >= limits->upper[index]) {
        s.current = base;
        s.variant = 0;
        s.loops = 0;
    }
    index = s.variant;
    m_pending.emplace(s.current, &s);
    return s.current;
}
