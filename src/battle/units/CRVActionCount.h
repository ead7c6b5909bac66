#pragma once

#include <map>
#include <memory>

// Picks and holds the random variants of a unit's actions ("Fight",
// "Fight2", "Fight3"): a variant must have played enough loops before
// another may take over, and is left after its most loops.
class CRVActionCount {
public:
    struct Series {
        int base = -1;
        int current = -1;
        int variant = 0;
        int loops = 0;
    };

    // Forgets the current series.
    void reset() { m_pCurrent = nullptr; }
    // An action finished (or finished a loop).
    void countRound(int action);
    bool isSameToCurrentSeries(int action) const;
    // -1 without a current series, else its action (index: its variant).
    int currentAction(int& index) const;
    // On every action change: a pending variant becomes the current series.
    void changeSeriesAction(int action);
    // The action to play for a chosen variant of base, by the series'
    // limits; index in: the chosen variant, out: the one played.
    int valueControl(int base, int chosen, int& index);

    const Series* currentSeries() const { return m_pCurrent; }

private:
    std::map<int, std::unique_ptr<Series>> m_series;
    std::map<int, Series*> m_pending;
    Series* m_pCurrent = nullptr;
};
