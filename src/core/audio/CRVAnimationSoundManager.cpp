/*
 * Keeps a table of sound cues per animation and action, filled from XML or by the add calls and
 * written back as XML. getAnimationSound() hands out pointers into the table that callers may hold
 * across later changes, because std::map nodes do not move and entries are not erased one by one.
 * The actions inside an entry can still be replaced, so loading, covering and removing raise the
 * generation before they touch them. purge() ends the life of the pointers handed out.
 */
#include "src/core/audio/CRVAnimationSoundManager.h"

#include "src/core/audio/CRVAnimationTable.h"
#include "src/core/audio/CRVAudioXmlDocument.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <cstring>

namespace {

CRVAnimationSoundManager* g_pAnimationSounds = nullptr;

const char* attributeValue(CRVAudioXmlDocument::Node* node, const char* name) {
    auto* attribute = node->first_attribute(name);
    return attribute ? attribute->value() : nullptr;
}

// A unit needs a "sound" and a numeric "frame"; others are left out.
bool readUnit(CRVAudioXmlDocument::Node* node, StructActSoundUnit& unit) {
    const char* frame = attributeValue(node, "frame");
    const char* sound = attributeValue(node, "sound");
    // sscanf accepts a leading number, so "12" and "12x" both give frame 12, while "x12" rejects
    // the unit.
    if (!frame || !sound || std::sscanf(frame, "%d", &unit.frame) != 1) return false;
    unit.sound = sound;
    return true;
}

// Units are appended in file order. The player waits for one unit before it looks at the next, so
// the frames of an action have to be listed in rising order.
void readAction(CRVAudioXmlDocument::Node* node, ActSound& action, const char* animation) {
    CRVAnimationTable::forEachElement(node, [&](CRVAudioXmlDocument::Node* child) {
        StructActSoundUnit unit;
        if (readUnit(child, unit))
            action.units.push_back(unit);
        else
            engine::log("sound unit of %s/%s without frame or sound", animation, action.name.c_str());
    });
}

} // namespace

CRVAnimationSoundManager* CRVAnimationSoundManager::share() {
    if (!g_pAnimationSounds) g_pAnimationSounds = new CRVAnimationSoundManager();
    return g_pAnimationSounds;
}

void CRVAnimationSoundManager::purge() {
    delete g_pAnimationSounds;
    g_pAnimationSounds = nullptr;
}

bool CRVAnimationSoundManager::loadAnimationSound(const std::string& file) {
    // The generation rises only once the animations element is found and before an entry is
    // cleared; a file without that element changes nothing.
    return CRVAnimationTable::read(
        file, [this] { ++m_uGeneration; },
        [this](CRVAudioXmlDocument::Node* animation) {
            StrcutAnimationSound& entry = m_sounds[animation->name()];
            entry.name = animation->name();
            // An animation in the file replaces its old actions, while animations the file does
            // not mention stay. Clearing per animation, not per action, lets two elements with the
            // same action name pool their units.
            entry.actions.clear();
            CRVAnimationTable::forEachElement(animation, [&](CRVAudioXmlDocument::Node* node) {
                ActSound& action = entry.actions[node->name()];
                action.name = node->name();
                readAction(node, action, animation->name());
            });
        });
}

StrcutAnimationSound* CRVAnimationSoundManager::getAnimationSound(const std::string& name) {
    auto it = m_sounds.find(name);
    // Adding a map node moves no existing action, so the generation stays as it is.
    if (it == m_sounds.end()) it = m_sounds.emplace(name, StrcutAnimationSound{name, {}}).first;
    return &it->second;
}

// A name already present, even one blanked by removal, keeps its entry and gives false.
bool CRVAnimationSoundManager::addAnimationSound(const std::string& name, const StrcutAnimationSound& entry) {
    return m_sounds.emplace(name, entry).second;
}

bool CRVAnimationSoundManager::addAnimationSoundWithCover(const std::string& name,
                                                          const StrcutAnimationSound& entry) {
    ++m_uGeneration;
    m_sounds[name] = entry;
    return true;
}

bool CRVAnimationSoundManager::removeAnimationSound(const std::string& name) {
    auto it = m_sounds.find(name);
    if (it == m_sounds.end()) return false;
    ++m_uGeneration;
    // The node stays because a player may hold its address; blanking it also empties the name,
    // which makes saving skip it.
    it->second = StrcutAnimationSound{};
    return true;
}

void CRVAnimationSoundManager::getAnimationList(std::vector<std::string>& names) const {
    for (const auto& entry : m_sounds)
        names.push_back(entry.first);
}

bool CRVAnimationSoundManager::saveAnimationSound(const std::string& file) const {
    std::string text = "<animations>\n";
    // 16 bytes hold the longest 32-bit int, -2147483648, with its terminator: 12 bytes.
    char frame[16];
    for (const auto& [key, entry] : m_sounds) {
        if (entry.name.empty()) continue; // a removed entry has no element name
        text += "\t<" + entry.name + ">\n";
        for (const auto& [actionName, action] : entry.actions) {
            text += "\t\t<" + action.name + ">\n";
            for (const StructActSoundUnit& unit : action.units) {
                std::snprintf(frame, sizeof frame, "%d", unit.frame);
                text += std::string("\t\t\t<Sound frame=\"") + frame + "\" sound=\"" +
                        audio_xmlEscape(unit.sound) + "\"/>\n";
            }
            text += "\t\t</" + action.name + ">\n";
        }
        text += "\t</" + entry.name + ">\n";
    }
    text += "</animations>\n";
    return CRVAnimationTable::write(file, text);
}
