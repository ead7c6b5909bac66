/*
 * Finds the file list for an event, a custom name or a fight material and hands it to the
 * catalogue's playOneOf, which picks the file. The sound switch is asked first, and an unknown key
 * answers 0.
 */
#include "src/core/audio/CRVSound.h"

#include "src/core/audio/lua_CRVSoundCatch.h"

unsigned CRVSound::playList(const std::map<std::string, SoundList>& lists, const std::string& key) {
    if (!m_pCatalogue->getSoundSwitch() || key.empty()) return 0;
    auto it = lists.find(key);
    return it == lists.end() ? 0 : m_pCatalogue->playOneOf(it->second);
}

unsigned CRVSound::playEventSound(const std::string& event, bool end) {
    return playList(end ? m_endEventSounds : m_beginEventSounds, event);
}

unsigned CRVSound::playCustomSound(const std::string& name) {
    return playList(m_customSounds, name);
}

unsigned CRVSound::playFightSound(int material) {
    if (!m_pCatalogue->getSoundSwitch() || material <= 0) return 0;
    // Also covers an entry without a fight section: its vector has size 0, so even material 1 is
    // turned away.
    if (static_cast<std::size_t>(material) >= m_fightSounds.size()) return 0;
    return m_pCatalogue->playOneOf(m_fightSounds[material]);
}
