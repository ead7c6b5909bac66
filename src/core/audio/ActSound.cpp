/*
 * Edits an action's sound list, looking units up by frame. Adding either overwrites the unit at
 * that frame or inserts a new one in order.
 */
#include "src/core/audio/ActSound.h"

#include <algorithm>

StructActSoundUnit* ActSound::find(int frame) {
    auto it = std::find_if(units.begin(), units.end(),
                           [&](const StructActSoundUnit& u) { return u.frame == frame; });
    return it == units.end() ? nullptr : &*it;
}

// With units at 3 and 8, frame 5 goes before 8, while frame 9 finds no later unit and is appended.
void ActSound::addSoundUnit(int frame, const std::string& sound) {
    if (StructActSoundUnit* unit = find(frame)) {
        unit->sound = sound;
        return;
    }
    auto later = std::find_if(units.begin(), units.end(),
                              [&](const StructActSoundUnit& u) { return u.frame > frame; });
    units.insert(later, StructActSoundUnit{frame, sound});
}

void ActSound::changeSound(int frame, const std::string& sound) {
    if (StructActSoundUnit* unit = find(frame)) unit->sound = sound;
}

void ActSound::removeSoundUnit(int frame) {
    auto it = std::find_if(units.begin(), units.end(),
                           [&](const StructActSoundUnit& u) { return u.frame == frame; });
    if (it != units.end()) units.erase(it);
}

// Moving 3 to 8 overwrites a sound already at 8; an unknown frame changes nothing.
void ActSound::changeFrame(int frame, int newFrame) {
    if (StructActSoundUnit* unit = find(frame)) {
        const std::string sound = unit->sound; // addSoundUnit may move the units
        addSoundUnit(newFrame, sound);
    }
}
