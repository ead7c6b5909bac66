#pragma once

// The slot of one kind of battle service: the subsystem that owns the
// service installs its implementation (not owned); until then the
// do-nothing defaults answer, so that a battle starts, steps and ends
// without that subsystem.
template <class Services> class BattleServiceSlot {
public:
    static Services* shared() {
        static Services defaults;
        return s_pInstalled ? s_pInstalled : &defaults;
    }
    // The installed services, or null when the defaults answer.
    static Services* installed() { return s_pInstalled; }
    static void install(Services* services) { s_pInstalled = services; }

private:
    static inline Services* s_pInstalled = nullptr;
};
