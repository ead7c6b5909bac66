/*
 * Turns the state of the map's units at a battle step into a hash and into readable lines, so that
 * two runs can be compared and their first divergence named. take() collects and sorts the units
 * and has hashOf() digest them; format() writes such a record as text, and firstDifference() walks
 * two of these texts in parallel. It recognises lines by the words that format() puts in them, so
 * the two must change together.
 */
#include "src/battle/field/CRVStepHash.h"

#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVTMXTiledMap.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void mix(uint64_t& hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
}

// Hashes the value's bytes as they lie in memory, so the result depends on the type's width and
// the byte order. Changing a field's type changes the hashes.
template <class T> void mixValue(uint64_t& hash, T value) {
    mix(hash, &value, sizeof value);
}

std::string unitLine(int64_t step, size_t place, const CRVUnitStepState& unit) {
    char line[160];
    std::snprintf(line, sizeof line, "step %" PRId64 " unit %zu ", step, place);
    std::string text = line;
    // The name is appended as a string and not printed into the fixed buffer, so a long one is not
    // cut off.
    text += '"' + unit.name + '"';
    std::snprintf(line, sizeof line, " x %.9g y %.9g hp %d status 0x%08" PRIx32 "\n", unit.x, unit.y, unit.hp,
                  unit.status);
    return text + line;
}

std::string stepLine(const CRVStepRecord& record) {
    char line[96];
    std::snprintf(line, sizeof line, "step %" PRId64 " hash %016" PRIx64 " units %zu\n", record.step,
                  record.hash, record.units.size());
    return line;
}

// The next line of text from at (without its '\n'); false at the end.
bool nextLine(const std::string& text, size_t& at, std::string& line) {
    if (at >= text.size()) return false;
    // A last line without '\n' makes find() return npos, which min() turns into the end of the
    // text. The position then lies past the end, and the next call returns false.
    const size_t end = std::min(text.find('\n', at), text.size());
    line.assign(text, at, end - at);
    at = end + 1;
    return true;
}

bool isStepLine(const std::string& line) {
    return line.rfind("step ", 0) == 0 && line.find(" hash ") != std::string::npos;
}

bool isUnitLine(const std::string& line) {
    return line.rfind("step ", 0) == 0 && line.find(" unit ") != std::string::npos;
}

std::string bothSides(const std::string& a, const std::string& b) {
    return "first:  " + a + "\nsecond: " + b + "\n";
}

} // namespace

namespace CRVStepHash {

CRVStepRecord take(const CRVTMXTiledMap* map, int64_t step) {
    CRVStepRecord record;
    record.step = step;
    if (map) {
        for (engine::Node* child : map->getChildren()) {
            auto* unit = dynamic_cast<CRVMapUnit*>(child);
            if (!unit) continue;
            const engine::Point& position = child->getPosition();
            record.units.push_back(CRVUnitStepState{unit->getUnitId(), unit->getUnitName(), position.x,
                                                    position.y, unit->getUnitHP(),
                                                    unit->getUnitStatusBits()});
        }
    }
    // The hash depends on the order of the units, so they are put in id order, independent of
    // their order as children. Equal ids keep their child order.
    std::stable_sort(
        record.units.begin(), record.units.end(),
        [](const CRVUnitStepState& a, const CRVUnitStepState& b) { return a.unitId < b.unitId; });
    record.hash = hashOf(record.units);
    return record;
}

uint64_t hashOf(const std::vector<CRVUnitStepState>& units) {
    uint64_t hash = kFnvOffset;
    for (const CRVUnitStepState& unit : units) {
        // The length goes in before the characters so that names of different lengths cannot run
        // into the fields that follow.
        mixValue(hash, unit.name.size());
        mix(hash, unit.name.data(), unit.name.size());
        // Bits are hashed, not numeric values: 0.0 and -0.0 compare equal but give different
        // hashes.
        mixValue(hash, std::bit_cast<uint32_t>(unit.x));
        mixValue(hash, std::bit_cast<uint32_t>(unit.y));
        mixValue(hash, unit.hp);
        mixValue(hash, unit.status);
    }
    return hash;
}

std::string format(const CRVStepRecord& record) {
    std::string text = stepLine(record);
    for (size_t i = 0; i < record.units.size(); ++i)
        text += unitLine(record.step, i, record.units[i]);
    return text;
}

std::string firstDifference(const std::string& a, const std::string& b) {
    size_t atA = 0, atB = 0;
    std::string lineA, lineB, stepA, stepB;
    for (;;) {
        const bool moreA = nextLine(a, atA, lineA), moreB = nextLine(b, atB, lineB);
        if (!moreA || !moreB) break;
        if (lineA == lineB) {
            if (!stepA.empty() && !isUnitLine(lineA)) break;
            continue;
        }
        // A differing step line is held back, since a unit line below it may say more. If unit 0
        // then matches and unit 1 differs, the unit 1 lines are returned; if all the units match,
        // the held step lines are.
        if (stepA.empty() && isStepLine(lineA) && isStepLine(lineB)) {
            stepA = lineA;
            stepB = lineB;
            continue;
        }
        return bothSides(lineA, lineB);
    }
    return stepA.empty() ? std::string() : bothSides(stepA, stepB);
}

} // namespace CRVStepHash
