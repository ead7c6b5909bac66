#pragma once

#include <cstddef>
#include <map>
#include <string>

// Sprite-sheet removals deferred because their texture was still in use;
// each is retried once by removePlistAndTexture. Rendering thread only.
class qelRemovePlistMgr {
public:
    static qelRemovePlistMgr* shared();

    void defer(const std::string& sheetName) { m_deferred[sheetName] = sheetName; }
    // Retries every deferred removal once, then empties the list.
    void removePlistAndTexture();
    size_t deferredCount() const { return m_deferred.size(); }
    bool isDeferred(const std::string& sheetName) const { return m_deferred.count(sheetName) != 0; }

private:
    std::map<std::string, std::string> m_deferred;
};
