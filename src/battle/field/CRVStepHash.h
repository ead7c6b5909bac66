#pragma once

#include "src/battle/field/BattleServiceSlot.h"

#include <cstdint>
#include <string>
#include <vector>

class CRVTMXTiledMap;

// What a replay must reproduce of one unit at one battle step.
struct CRVUnitStepState {
    int64_t unitId = 0; // orders the units; not hashed (a replay makes new ids)
    std::string name;
    float x = 0;
    float y = 0;
    int hp = 0;
    uint32_t status = 0; // bit (1 << kind) of each status effect the unit has
};

// The units of the battle map at one step, ordered by unit id, and the
// hash of their names, positions (bit for bit), HP and statuses in that
// order.
struct CRVStepRecord {
    int64_t step = 0;
    uint64_t hash = 0;
    std::vector<CRVUnitStepState> units;
};

namespace CRVStepHash {

// The units among the map's children (none without a map).
CRVStepRecord take(const CRVTMXTiledMap* map, int64_t step);
// FNV-1a over every unit's state except its id.
uint64_t hashOf(const std::vector<CRVUnitStepState>& units);

// The step line and one line per unit (each ended by '\n'), the unit
// named by its place in id order and its configuration name:
//   "step 17 hash 00ff00ff00ff00ff units 2"
//   "step 17 unit 0 "soldier" x 100.5 y 200 hp 45 status 0x00000004"
// Positions are written so that they read back to the same float.
std::string format(const CRVStepRecord& record);

// Where two texts of formatted steps first part: "" when every line of the
// shorter text matches the other's, else the first unit line that differs
// (a step whose hash differs is named by its first differing unit), or the
// first other line that differs, of both texts.
std::string firstDifference(const std::string& a, const std::string& b);

} // namespace CRVStepHash

// Who hears the battle's steps (the host's step hash file, a replay test):
// a battle field that starts reports its seed, and each of its logic steps
// from then on reports the step's record. Nothing is taken while none is
// installed.
class CRVStepHashSink : public BattleServiceSlot<CRVStepHashSink> {
public:
    virtual ~CRVStepHashSink() = default;
    virtual void battleStarted(uint32_t /*seed*/) {}
    virtual void stepTaken(const CRVStepRecord&) {}
};
