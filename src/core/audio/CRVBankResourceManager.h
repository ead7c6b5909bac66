#pragma once

#include <map>
#include <string>
#include <vector>

class CRVAudioPlayerInterface;

// Sound banks loaded by reference count inside nested scopes. Each scope
// records the banks loaded under each key; every bank has one count over
// all scopes, is loaded through the audio facade at its first reference
// and unloaded when its count falls to zero.
class CRVBankResourceManager {
public:
    enum enumResourceType { EFFECT = 0, BACKGROUND = 1 };

    // A scope: key -> bank names, each name once per key.
    using Scope = std::map<std::string, std::vector<std::string>>;

    // Created on first use with one open scope.
    static CRVBankResourceManager* share();
    // The manager when it exists, without creating it.
    static CRVBankResourceManager* existing();
    // Unloads every bank through the facade and destroys the manager.
    static void purge();

    void push();
    void pop();
    void load(const std::string& key, const std::string& bank, int type);
    void loadBank(const std::string& bank, int type);
    void unloadBank(const std::string& bank);
    void unLoad(const std::string& key);
    void unLoad(const std::string& key, const std::string& bank);
    void forceUnloadAllBank();
    void backUp();
    void recovery();

    // Loads every counted bank into the player again, each as the kind it
    // was first loaded as (the player lost its banks on a reset).
    void reloadCountedBanks(CRVAudioPlayerInterface* player);

    // For tests and tools.
    int getCount(const std::string& bank) const;
    std::size_t getScopeDepth() const { return m_stack.size(); }
    const Scope* getCurrentScope() const { return m_pCurrent; }

private:
    CRVBankResourceManager();
    ~CRVBankResourceManager();

    void releaseList(std::vector<std::string>& banks);
    static void deleteScopes(std::vector<Scope*>& scopes);

    Scope* m_pCurrent = nullptr;
    std::vector<Scope*> m_stack;
    std::vector<Scope*> m_saved;
    std::map<std::string, int> m_counts;
    // The kind each counted bank was loaded as.
    std::map<std::string, int> m_types;
};
