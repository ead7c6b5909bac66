#pragma once

#include "engine/base/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Array;
}

// Loads the files of an armature resource once per resource name and
// counts its users; an optional cache keeps resources that lost their last
// user loaded until the cache closes. Resource n is "map/n.png",
// "map/n.plist" and "map/n.xml".
class ArmatureResourceManager : public engine::Object {
public:
    // The longest resource name taken.
    static constexpr size_t kMaxNameLength = 255;

    static ArmatureResourceManager* share();
    // Purges the engine's armature data (when it exists) and deletes the
    // manager.
    static void purge();

    // One more user of the resource of `name`; the first reads its files.
    // False when the frame list or the skeleton is missing or unreadable,
    // or the name cannot name a resource.
    bool loadArmatureResource(const std::string& name);
    // One user fewer; false when the resource is not loaded.
    bool removeArmatureResource(const std::string& name);
    void removeAllArmatureResource();
    // Closes any open cache, then caches up to `limit` resources (-1: any
    // number) from now on.
    void openCache(int limit);
    // Frees every cached resource nobody uses and stops caching.
    void closeCache();
    bool getIsOpenCache() const { return m_bIsOpenCache; }
    void pushCache(const std::string& resourceName);
    bool isInLoadedPool(const std::string& name) const;
    bool isInCachePool(const std::string& name) const;
    // The resource name of a name: its text before the first underscore,
    // at most kMaxNameLength bytes; empty when that text is empty, holds a
    // "/" or is "..", so that no name reaches outside "map/".
    static std::string getTureName(const std::string& name);
    // The loaded resource names (a new autoreleased array of strings).
    engine::Array* getAllLoadArmResName() const;
    // Users of the resource of `name`; 0 when not loaded or null.
    int getArmResReferenceOutside(const char* name) const;
    // Drops the resource's data and unloads its sheet and texture.
    void freeArmRes(const std::string& resourceName);

private:
    ArmatureResourceManager() = default;
    ~ArmatureResourceManager() override = default;
    std::vector<std::pair<std::string, int>>::iterator findLoaded(const std::string& resourceName);

    bool m_bIsOpenCache = false;
    int m_nCacheLimit = -1;
    std::vector<std::pair<std::string, int>> m_loaded; // name, users; in load order
    std::vector<std::string> m_cache;
};
