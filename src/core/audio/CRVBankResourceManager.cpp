/*
 * Shares loaded sound banks between nested scopes by counting references. load() and unLoad() edit
 * the key lists of the current scope and go through loadBank() and unloadBank(), which keep the
 * counts common to the scopes; pop() releases what its scope still lists. backUp() sets the whole
 * stack aside, and recovery() brings it back and rebuilds the counts from the lists.
 */
#include "src/core/audio/CRVBankResourceManager.h"

#include "src/core/audio/CRVAudioEngine.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace {
CRVBankResourceManager* g_pBankManager = nullptr;

void loadInto(CRVAudioPlayerInterface* player, const std::string& bank, int type) {
    if (type == CRVBankResourceManager::EFFECT)
        player->loadEffectResource(bank.c_str());
    else if (type == CRVBankResourceManager::BACKGROUND)
        player->loadBackgroundResource(bank.c_str());
}
} // namespace

CRVBankResourceManager* CRVBankResourceManager::share() {
    if (!g_pBankManager) g_pBankManager = new CRVBankResourceManager();
    return g_pBankManager;
}

CRVBankResourceManager* CRVBankResourceManager::existing() {
    return g_pBankManager;
}

void CRVBankResourceManager::purge() {
    delete g_pBankManager;
    g_pBankManager = nullptr;
}

CRVBankResourceManager::CRVBankResourceManager() {
    push();
}

CRVBankResourceManager::~CRVBankResourceManager() {
    // sharedEngine() would create a new facade after CRVAudioEngine::end(), so purge() belongs
    // before that call.
    CRVAudioEngine::sharedEngine()->unloadAllResource();
    deleteScopes(m_stack);
    deleteScopes(m_saved);
    m_pCurrent = nullptr;
}

void CRVBankResourceManager::deleteScopes(std::vector<Scope*>& scopes) {
    for (Scope* scope : scopes)
        delete scope;
    scopes.clear();
}

void CRVBankResourceManager::push() {
    m_stack.push_back(new Scope());
    m_pCurrent = m_stack.back();
}

void CRVBankResourceManager::pop() {
    if (m_stack.empty()) return;
    // The lists are released before the scope that holds them is deleted. Popping the last scope
    // leaves no current one, and load() and unLoad() then return at once.
    for (auto& entry : *m_pCurrent)
        releaseList(entry.second);
    delete m_pCurrent;
    m_stack.pop_back();
    m_pCurrent = m_stack.empty() ? nullptr : m_stack.back();
}

void CRVBankResourceManager::loadBank(const std::string& bank, int type) {
    auto it = m_counts.find(bank);
    if (it != m_counts.end()) {
        // A counted bank keeps the type of its first load; a different type passed later is
        // ignored.
        ++it->second;
        return;
    }
    m_counts[bank] = 1;
    m_types[bank] = type;
    if (type == EFFECT)
        CRVAudioEngine::sharedEngine()->loadEffectResource(bank.c_str());
    else if (type == BACKGROUND)
        CRVAudioEngine::sharedEngine()->loadBackgroundResource(bank.c_str());
    else
        engine::log("The Resource Type is NOT define");
}

void CRVBankResourceManager::unloadBank(const std::string& bank) {
    auto it = m_counts.find(bank);
    if (it == m_counts.end()) return;
    // With a count of 2 the first call leaves 1 and returns; the second reaches 0, and the bank is
    // forgotten and unloaded.
    if (--it->second > 0) return;
    m_counts.erase(it);
    m_types.erase(bank);
    CRVAudioEngine::sharedEngine()->unloadResource(bank.c_str());
}

void CRVBankResourceManager::load(const std::string& key, const std::string& bank, int type) {
    if (!m_pCurrent) return;
    std::vector<std::string>& banks = (*m_pCurrent)[key];
    if (std::find(banks.begin(), banks.end(), bank) == banks.end()) banks.push_back(bank);
    loadBank(bank, type);
}

void CRVBankResourceManager::releaseList(std::vector<std::string>& banks) {
    for (const std::string& bank : banks)
        unloadBank(bank);
    // Emptying the list keeps a later pop() from releasing the same banks again.
    banks.clear();
}

void CRVBankResourceManager::unLoad(const std::string& key) {
    if (!m_pCurrent) return;
    auto it = m_pCurrent->find(key);
    if (it != m_pCurrent->end()) releaseList(it->second);
}

void CRVBankResourceManager::unLoad(const std::string& key, const std::string& bank) {
    if (!m_pCurrent) return;
    auto it = m_pCurrent->find(key);
    if (it == m_pCurrent->end()) return;
    auto listed = std::find(it->second.begin(), it->second.end(), bank);
    if (listed == it->second.end()) return;
    it->second.erase(listed);
    unloadBank(bank);
}

// The scope lists are left alone; a later unLoad() of a listed bank finds no count, unless it was
// loaded again, and unloadBank() returns without effect.
void CRVBankResourceManager::forceUnloadAllBank() {
    for (const auto& entry : m_counts)
        CRVAudioEngine::sharedEngine()->unloadResource(entry.first.c_str());
    m_counts.clear();
    m_types.clear();
}

void CRVBankResourceManager::backUp() {
    m_pCurrent = nullptr;
    // One backup is held: an earlier one is discarded here, which also leaves m_saved empty so
    // that the swap empties m_stack.
    deleteScopes(m_saved);
    m_saved.swap(m_stack);
    push();
    forceUnloadAllBank();
}

void CRVBankResourceManager::recovery() {
    deleteScopes(m_stack);
    forceUnloadAllBank();
    m_stack.swap(m_saved);
    m_pCurrent = m_stack.empty() ? nullptr : m_stack.back();
    // Each listing counts once: a bank listed under two keys is loaded at the first and ends with
    // a count of 2.
    for (Scope* scope : m_stack)
        for (const auto& entry : *scope)
            for (const std::string& bank : entry.second)
                loadBank(bank, EFFECT);
}

void CRVBankResourceManager::reloadCountedBanks(CRVAudioPlayerInterface* player) {
    if (!player) return;
    // m_types has the same keys as m_counts. The banks go straight to the given player, and the
    // counts stay untouched.
    for (const auto& entry : m_types)
        loadInto(player, entry.first, entry.second);
}

int CRVBankResourceManager::getCount(const std::string& bank) const {
    auto it = m_counts.find(bank);
    return it == m_counts.end() ? 0 : it->second;
}
