#pragma once

#include "src/binding/Lunar.h"
#include "src/core/audio/CRVSound.h"

#include <map>
#include <memory>
#include <string>

// The sprite sound catalogue: sound files per sprite name, read from
// "map/sound.dwq" and played through the engine's simple audio player. The
// entry "Public" holds the sounds every caller falls back to. The same file
// does not play again within 50 ms; the sound switch silences the entries
// (the direct plays still sound). Script class "CRVSoundCatch".
class lua_CRVSoundCatch {
public:
    static const char className[];
    static Lunar<lua_CRVSoundCatch>::RegType methods[];

    static constexpr const char* kCatalogueFile = "map/sound.dwq";
    // A file plays again only after this many milliseconds.
    static constexpr long long kRepeatGuardMs = 50;

    // The catalogue, created and loaded on first use.
    static lua_CRVSoundCatch* share();
    // Ends the simple audio player and destroys the catalogue.
    static void purge();

    lua_CRVSoundCatch();
    // The script constructor: a new, loaded catalogue becomes the one share answers.
    explicit lua_CRVSoundCatch(lua_State* L);
    virtual ~lua_CRVSoundCatch() = default;

    virtual int getObject(lua_State* L);

    // Replaces the entries with those of the file (missing or malformed: none).
    bool load(const std::string& file);
    // Reads the catalogue from XML text.
    bool loadFromText(const std::string& text);

    CRVSound* getCRVSound(const std::string& sprite);
    CRVSound* getPublic() { return getCRVSound("Public"); }

    void setSoundSwitch(bool on);
    bool getSoundSwitch() const { return m_bSoundSwitch; }
    void stopAllSound();
    void setEffectVolume(float volume);
    void setMusicVolume(float volume);
    float getEffectVolume() const;
    float getMusicVolume() const;
    void playTheMusic(const char* file, bool loop);
    void playTheEffect(const char* file);

    // Picks one file of the list and plays it unless it played within the
    // guard time; the sound id or 0.
    unsigned playOneOf(const CRVSound::SoundList& files);

    // Script methods.
    int luaPlayMusic(lua_State* L);
    int luaPlayEffect(lua_State* L);
    int luaPlayPublicEffect(lua_State* L);
    int luaMusicVolume(lua_State* L);
    int luaEffectVolume(lua_State* L);

private:
    std::map<std::string, std::unique_ptr<CRVSound>> m_sounds;
    // Milliseconds of the monotonic clock at which each file last played.
    std::map<std::string, long long> m_lastPlayTimes;
    bool m_bSoundSwitch = true;
};
