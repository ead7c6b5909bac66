#pragma once

// Class-wide battle state of the libraries above the units (a counter that
// every unit of a kind shares, a table keyed by unit id): each library adds
// the function that clears its state, and the unit services run them all
// when a battle starts and when the battle's pools are cleaned, so nothing
// of one battle survives into the next.
class CRVBattleStateResets {
public:
    using Reset = void (*)();
    static constexpr int kCapacity = 32;

    // False (logged) when the table is full; adding a function twice keeps
    // one entry.
    static bool add(Reset reset);
    static void remove(Reset reset);
    // Every added function, in the order they were added.
    static void runAll();
    static int count();
};
