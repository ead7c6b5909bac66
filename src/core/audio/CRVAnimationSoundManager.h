#pragma once

#include "src/core/audio/ActSound.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The animation sound table read from "banks/sound_config.xml": for each
// animation and action, the sounds that start at given frames.
class CRVAnimationSoundManager {
public:
    static CRVAnimationSoundManager* share();
    static void purge();

    // Merges the file into the table; false when it is missing or malformed.
    bool loadAnimationSound(const std::string& file);
    // The entry of the animation; an empty one is made for an unknown name.
    StrcutAnimationSound* getAnimationSound(const std::string& name);

    bool addAnimationSound(const std::string& name, const StrcutAnimationSound& entry);
    bool addAnimationSoundWithCover(const std::string& name, const StrcutAnimationSound& entry);
    bool removeAnimationSound(const std::string& name);
    void getAnimationList(std::vector<std::string>& names) const;
    bool saveAnimationSound(const std::string& file) const;

    // Counts every change that may move or drop actions, so that players
    // holding an action look it up again.
    std::uint64_t getGeneration() const { return m_uGeneration; }

private:
    std::map<std::string, StrcutAnimationSound> m_sounds;
    std::uint64_t m_uGeneration = 0;
};
