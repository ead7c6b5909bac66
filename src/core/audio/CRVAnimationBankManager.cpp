/*
 * Keeps a shared table of animation names and their sound banks. Loading merges a file into the
 * table, the other methods edit or query it, and saving writes it back as XML.
 */
#include "src/core/audio/CRVAnimationBankManager.h"

#include "src/core/audio/CRVAnimationTable.h"
#include "src/core/audio/CRVAudioXmlDocument.h"

#include "engine/base/Log.h"

namespace {
CRVAnimationBankManager* g_pAnimationBanks = nullptr;
} // namespace

CRVAnimationBankManager* CRVAnimationBankManager::share() {
    if (!g_pAnimationBanks) g_pAnimationBanks = new CRVAnimationBankManager();
    return g_pAnimationBanks;
}

// Pointers obtained from share or getAnimationBank are dead after this; the next share starts with
// an empty table.
void CRVAnimationBankManager::purge() {
    delete g_pAnimationBanks;
    g_pAnimationBanks = nullptr;
}

bool CRVAnimationBankManager::loadAnimationBank(const std::string& file) {
    return CRVAnimationTable::read(
        file, [] {},
        [this](CRVAudioXmlDocument::Node* animation) {
            StructAnimationBank& entry = m_banks[animation->name()];
            entry.name = animation->name();
            // A name loaded again gets the new banks instead of adding to the old; names not in
            // the file stay.
            entry.banks.clear();
            for (auto* bank = animation->first_node(); bank; bank = bank->next_sibling())
                entry.banks.push_back(bank->value());
        });
}

StructAnimationBank* CRVAnimationBankManager::getAnimationBank(const std::string& name) {
    auto it = m_banks.find(name);
    // An unknown name is stored with no banks, so the answer is not null, and the name then shows
    // up in the list and in saved files.
    if (it == m_banks.end()) it = m_banks.emplace(name, StructAnimationBank{name, {}}).first;
    return &it->second;
}

bool CRVAnimationBankManager::addAnimationBank(const std::string& name, const StructAnimationBank& entry) {
    return m_banks.emplace(name, entry).second;
}

bool CRVAnimationBankManager::addAnimationBankWithCover(const std::string& name,
                                                        const StructAnimationBank& entry) {
    m_banks[name] = entry;
    return true;
}

bool CRVAnimationBankManager::removeAnimationBank(const std::string& name) {
    auto it = m_banks.find(name);
    if (it == m_banks.end()) return false;
    // The key stays with a blank entry, so addAnimationBank still refuses the name;
    // addAnimationBankWithCover can refill it.
    it->second = StructAnimationBank{};
    return true;
}

void CRVAnimationBankManager::getAnimationList(std::vector<std::string>& names) const {
    for (const auto& entry : m_banks)
        names.push_back(entry.first);
}

bool CRVAnimationBankManager::saveAnimationBank(const std::string& file) const {
    std::string text = "<animations>\n";
    for (const auto& [key, entry] : m_banks) {
        if (entry.name.empty()) continue; // a removed entry has no element name
        // The element is named by the entry, not the key, and is written unescaped, so it must be
        // a valid XML name.
        text += "\t<" + entry.name + ">\n";
        for (const std::string& bank : entry.banks)
            text += "\t\t<bank>" + audio_xmlEscape(bank) + "</bank>\n";
        text += "\t</" + entry.name + ">\n";
    }
    text += "</animations>\n";
    return CRVAnimationTable::write(file, text);
}
