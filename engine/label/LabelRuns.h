#pragma once

#include <cstdint>

namespace engine {

// A label's place in the run of sibling labels drawn in one call.
struct LabelRunTicket {
    std::uint64_t run = 0;
    std::uint32_t position = 0;
};

// The current run: its first label draws the letters of the labels after
// it, which then take their turns without drawing. A label that comes out
// of turn (or a new frame, reset) ends the run.
class LabelRuns {
public:
    // Starts a run led by the caller.
    static void begin();
    // The next label of the current run.
    static void add(LabelRunTicket& ticket);
    // True when this is the label the current run expects next: it was
    // drawn already. False ends the run.
    static bool takeTurn(LabelRunTicket& ticket);
    static void reset();
};

} // namespace engine
