#pragma once

#include <map>
#include <string>
#include <vector>

class qelDwqNode;
class qelDwqPlistNode;

namespace engine {
class Node;
}

// The use-counted pool of scene files and their sprite sheets: a sheet is
// loaded on the first use by any file and unloaded on the last release; a
// file's top-level nodes stay alive while its entry lives.
class qelDwqMgrPool {
public:
    static qelDwqMgrPool* sharedDwqMgrPool();
    ~qelDwqMgrPool();

    // A new entry takes one use of each path; a later push of the same key
    // only counts (its list is ignored).
    void pushDwq(const std::string& key, const std::vector<std::string>& plistPaths);
    // One use less; the entry goes at 0. Unknown keys are ignored.
    void popDwq(const std::string& key);
    bool dwqIsPush(const std::string& key) const;
    int dwqUseCount(const std::string& key) const;
    void addRootNode(const std::string& key, engine::Node* node);
    // Removes every file entry whatever its count; answers how many.
    int purgePool();

    void pushPlistNode(const std::string& path);
    void popPlistNode(const std::string& path);
    int plistUseCount(const std::string& path) const;

private:
    qelDwqMgrPool() = default;

    std::map<std::string, qelDwqPlistNode*> m_sheets; // retained
    std::map<std::string, qelDwqNode*> m_files;       // retained
};

// The script global "qelDwqMgrPool_popDwq" (scene-file name).
int qelDwqMgrPool_popDwq(struct lua_State* L);
// The script global "qelDwqMgrPool_popUnuseTexture": frees what is kept for
// reuse (cached armature resources no longer loaded, the unit pool's
// templates, deferred sheet removals, textures nothing holds).
int qelDwqMgrPool_popUnuseTexture(struct lua_State* L);
