/*
 * Builds a catalogue of sound lists from XML and plays from it through the engine's simple audio
 * player. Loading turns each element under the root into a CRVSound that points back to its
 * catalogue; when asked to play, that entry passes a list to playOneOf, which picks a file and
 * applies the repeat guard. One catalogue is current at a time, and a script can replace it by
 * constructing another; the replaced one stays alive until purge. Direct plays from scripts go
 * straight to the player, past both the sound switch and the guard.
 */
#include "src/core/audio/lua_CRVSoundCatch.h"

#include "src/core/audio/CRVAudioFiles.h"
#include "src/core/audio/CRVAudioXmlDocument.h"

#include "engine/audio/SimpleAudioPlayer.h"
#include "engine/base/Assert.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using Node = CRVAudioXmlDocument::Node;

namespace {

lua_CRVSoundCatch* g_pShared = nullptr;
// Catalogues that scripts replaced; scripts may still hold them until the purge.
std::vector<lua_CRVSoundCatch*> g_retired;

engine::SimpleAudioPlayer* player() {
    return engine::SimpleAudioPlayer::sharedEngine();
}

float clampVolume(float volume) {
    if (volume > 1.0f) return 1.0f;
    return volume > 0.0f ? volume : 0.0f;
}

long long monotonicMs() {
    // The clock's seconds become whole milliseconds, so 1.25 gives 1250.
    return std::llround(engine::Clock::current()->now() * 1000.0);
}

Node* firstElement(Node* parent, const char* name) {
    for (Node* node = parent->first_node(); node; node = node->next_sibling())
        if (node->type() == rapidxml::node_element && std::strcmp(node->name(), name) == 0) return node;
    return nullptr;
}

// A node whose first child is text stands for the root's element of that name.
Node* resolve(Node* root, Node* node) {
    Node* first = node->first_node();
    if (!first || first->type() != rapidxml::node_data) return node;
    // If item Wolf holds the text Dog, the root's Dog element is read in its place. Only one step
    // is followed, and a name the root lacks leaves the node itself.
    Node* target = firstElement(root, first->value());
    return target ? target : node;
}

void readEventSounds(Node* section, CRVSound& entry) {
    for (Node* child = section->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        const std::string name = child->name();
        // The name is cut at the first underscore: Attack_End goes to the end list of Attack,
        // while Attack_Begin and plain Attack both go to its begin list. Repeated elements add
        // further files to choose from.
        const auto split = name.find('_');
        const std::string event = split == std::string::npos ? name : name.substr(0, split);
        const std::string suffix = split == std::string::npos ? name : name.substr(split + 1);
        auto& lists = suffix == "End" ? entry.m_endEventSounds : entry.m_beginEventSounds;
        lists[event].push_back(child->value());
    }
}

void readFightSounds(Node* section, CRVSound& entry) {
    // The order must match CRVSound::Material, since the index found here is the list's index. The
    // loop below starts at Normal because entry 0 is null and must not reach strcmp.
    static const char* const kMaterials[] = {nullptr, "Normal", "Rock", "Metal", "Ghost"};
    entry.m_fightSounds.assign(CRVSound::MaterialCount, {});
    for (Node* child = section->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        for (int material = CRVSound::Normal; material < CRVSound::MaterialCount; ++material)
            if (std::strcmp(child->name(), kMaterials[material]) == 0)
                entry.m_fightSounds[material].push_back(child->value());
    }
}

void readCustomSounds(Node* section, CRVSound& entry) {
    for (Node* child = section->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            entry.m_customSounds[child->name()].push_back(child->value());
}

} // namespace

const char lua_CRVSoundCatch::className[] = "CRVSoundCatch";

Lunar<lua_CRVSoundCatch>::RegType lua_CRVSoundCatch::methods[] = {
    {"luaPlayMusic", &lua_CRVSoundCatch::luaPlayMusic},
    {"luaPlayEffect", &lua_CRVSoundCatch::luaPlayEffect},
    {"luaPlayPublicEffect", &lua_CRVSoundCatch::luaPlayPublicEffect},
    {"luaMusicVolume", &lua_CRVSoundCatch::luaMusicVolume},
    {"luaEffectVolume", &lua_CRVSoundCatch::luaEffectVolume},
    {nullptr, nullptr},
};

lua_CRVSoundCatch* lua_CRVSoundCatch::share() {
    if (!g_pShared) g_pShared = new lua_CRVSoundCatch();
    return g_pShared;
}

void lua_CRVSoundCatch::purge() {
    // The player is ended before the catalogues go. Replaced catalogues are deleted only here, so
    // no script may use one it still holds after this.
    engine::SimpleAudioPlayer::end();
    delete g_pShared;
    g_pShared = nullptr;
    for (lua_CRVSoundCatch* old : g_retired)
        delete old;
    g_retired.clear();
}

lua_CRVSoundCatch::lua_CRVSoundCatch() {
    load(kCatalogueFile);
}

lua_CRVSoundCatch::lua_CRVSoundCatch(lua_State*) : lua_CRVSoundCatch() {
    // By now the delegated constructor has loaded the file. The new catalogue starts with its own
    // state: switch on and no remembered play times.
    if (g_pShared) g_retired.push_back(g_pShared);
    g_pShared = this;
}

int lua_CRVSoundCatch::getObject(lua_State* L) {
    // Light userdata carries only the address, so Lua neither owns nor collects the catalogue.
    lua_pushlightuserdata(L, this);
    return 1;
}

bool lua_CRVSoundCatch::load(const std::string& file) {
    std::string text;
    if (!CRVAudioFiles::readDirect(file, text)) {
        engine::log("sound catalogue %s not found", file.c_str());
        m_sounds.clear();
        return false;
    }
    return loadFromText(text);
}

bool lua_CRVSoundCatch::loadFromText(const std::string& text) {
    // Entries are destroyed before parsing, so pointers from getCRVSound end here even if the text
    // turns out malformed. A document without a root element counts as a success with no entries.
    m_sounds.clear();
    CRVAudioXmlDocument xml;
    if (!xml.parse(text, kCatalogueFile)) return false;
    Node* root = xml.firstElement();
    if (!root) return true;
    for (Node* item = root->first_node(); item; item = item->next_sibling()) {
        if (item->type() != rapidxml::node_element) continue;
        auto entry = std::make_unique<CRVSound>(this);
        Node* body = resolve(root, item);
        if (Node* section = firstElement(body, "EventSound")) readEventSounds(resolve(root, section), *entry);
        if (Node* section = firstElement(body, "FightSound")) readFightSounds(resolve(root, section), *entry);
        if (Node* section = firstElement(body, "CustomSound"))
            readCustomSounds(resolve(root, section), *entry);
        // Of two items with the same name, the later one replaces the earlier whole; their lists
        // are not merged.
        m_sounds[item->name()] = std::move(entry);
    }
    return true;
}

CRVSound* lua_CRVSoundCatch::getCRVSound(const std::string& sprite) {
    auto it = m_sounds.find(sprite);
    return it == m_sounds.end() ? nullptr : it->second.get();
}

void lua_CRVSoundCatch::setSoundSwitch(bool on) {
    // Switching off also cuts effects that are already sounding; music plays on.
    if (!on) stopAllSound();
    m_bSoundSwitch = on;
}

void lua_CRVSoundCatch::stopAllSound() {
    // Stops effects only, despite the name.
    player()->stopAllEffects();
}

void lua_CRVSoundCatch::setEffectVolume(float volume) {
    player()->setEffectsVolume(clampVolume(volume));
}
void lua_CRVSoundCatch::setMusicVolume(float volume) {
    player()->setBackgroundMusicVolume(clampVolume(volume));
}
float lua_CRVSoundCatch::getEffectVolume() const {
    return player()->getEffectsVolume();
}
float lua_CRVSoundCatch::getMusicVolume() const {
    return player()->getBackgroundMusicVolume();
}

void lua_CRVSoundCatch::playTheMusic(const char* file, bool loop) {
    player()->playBackgroundMusic(file, loop);
}
void lua_CRVSoundCatch::playTheEffect(const char* file) {
    player()->playEffect(file, false);
}

unsigned lua_CRVSoundCatch::playOneOf(const CRVSound::SoundList& files) {
    if (files.empty()) return 0;
    // With 3 files and a random value of 7, index 7 % 3 = 1 is taken.
    const std::string& file = files[static_cast<std::size_t>(lrand48()) % files.size()];
    ENGINE_ASSERT(!file.empty(), "sound file name is empty");
    if (file.empty()) return 0;
    const long long now = monotonicMs();
    auto last = m_lastPlayTimes.find(file);
    // A file played at 1000 ms is refused at 1050 and plays again at 1051. A refusal gives 0
    // without trying another file of the list, and does not restart the wait. The guard goes by
    // file name, so entries that share a file share it.
    if (last != m_lastPlayTimes.end() && now - last->second <= kRepeatGuardMs) return 0;
    const std::string path = CRVAudioFiles::fullPath("sound/" + file);
    const unsigned id = player()->playEffect(path.c_str(), false);
    m_lastPlayTimes[file] = now;
    return id;
}

int lua_CRVSoundCatch::luaPlayMusic(lua_State* L) {
    if (const char* file = lua_tostring(L, 1)) playTheMusic(file, lua_toboolean(L, 2));
    return 0;
}

int lua_CRVSoundCatch::luaPlayEffect(lua_State* L) {
    if (const char* file = lua_tostring(L, 1)) playTheEffect(file);
    return 0;
}

int lua_CRVSoundCatch::luaPlayPublicEffect(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    CRVSound* entry = getPublic();
    // Goes through the entry, so the sound switch and the repeat guard apply here, unlike in
    // luaPlayEffect.
    if (name && entry) entry->playCustomSound(name);
    return 0;
}

int lua_CRVSoundCatch::luaMusicVolume(lua_State* L) {
    // Setter and getter in one: a number is clamped and set first, and the volume then read back
    // from the player is answered. Without a number the call only reads.
    if (lua_isnumber(L, 1)) setMusicVolume(static_cast<float>(lua_tonumber(L, 1)));
    lua_pushnumber(L, getMusicVolume());
    return 1;
}

int lua_CRVSoundCatch::luaEffectVolume(lua_State* L) {
    if (lua_isnumber(L, 1)) setEffectVolume(static_cast<float>(lua_tonumber(L, 1)));
    lua_pushnumber(L, getEffectVolume());
    return 1;
}
