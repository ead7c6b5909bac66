#pragma once

#include <map>
#include <string>
#include <vector>

// One sound of an action: the frame at which it starts and its effect event path.
struct StructActSoundUnit {
    int frame = 0;
    std::string sound;
};

// The sounds of one action, in file order.
class ActSound {
public:
    std::string name;
    std::vector<StructActSoundUnit> units;

    // Keeps the units ordered by frame: a unit at the same frame gets the
    // new sound, else the new unit goes before the first later one.
    void addSoundUnit(int frame, const std::string& sound);
    void changeSound(int frame, const std::string& sound);
    void removeSoundUnit(int frame);
    // Adds the sound of the unit at frame again at newFrame; the old unit stays.
    void changeFrame(int frame, int newFrame);

private:
    StructActSoundUnit* find(int frame);
};

// The sounds of one animation, by action name.
struct StrcutAnimationSound {
    std::string name;
    std::map<std::string, ActSound> actions;
};
