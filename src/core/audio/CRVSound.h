#pragma once

#include <map>
#include <string>
#include <vector>

class lua_CRVSoundCatch;

// One sprite's entry of the sound catalogue: event sounds (begin and end
// of each action event), fight sounds by armour material and named custom
// sounds. Each sound is a list of files in the "sound/" folder, one of
// which plays, picked at random.
class CRVSound {
public:
    using SoundList = std::vector<std::string>;

    // Fight sound materials; index 0 stays empty.
    enum Material { Normal = 1, Rock = 2, Metal = 3, Ghost = 4, MaterialCount = 5 };

    explicit CRVSound(lua_CRVSoundCatch* catalogue) : m_pCatalogue(catalogue) {}

    // Each answers the simple audio player's sound id, or 0 when nothing played.
    unsigned playEventSound(const std::string& event, bool end);
    unsigned playFightSound(int material);
    unsigned playCustomSound(const std::string& name);

    std::map<std::string, SoundList> m_beginEventSounds;
    std::map<std::string, SoundList> m_endEventSounds;
    std::map<std::string, SoundList> m_customSounds;
    // Empty until the entry has a fight section, then MaterialCount lists.
    std::vector<SoundList> m_fightSounds;

private:
    unsigned playList(const std::map<std::string, SoundList>& lists, const std::string& key);

    lua_CRVSoundCatch* m_pCatalogue;
};
