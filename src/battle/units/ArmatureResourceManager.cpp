/*
 * Shares armature files between users by reference count. Names are first cut to a resource name;
 * a load then raises the count, revives a cached resource without reading files, or registers the
 * files with the engine. The last removal frees the engine data, sheet and texture unless the
 * cache holds the name. m_loaded holds the names with at least one user and m_cache may hold the
 * same names, so a cached name missing from m_loaded is loaded but unused.
 */
#include "src/battle/units/ArmatureResourceManager.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "src/core/util/qelUtil.h"

#include <algorithm>

namespace {
ArmatureResourceManager* s_shared = nullptr;

std::string resourcePath(const std::string& name, const char* extension) {
    return "map/" + name + extension;
}
} // namespace

ArmatureResourceManager* ArmatureResourceManager::share() {
    if (!s_shared) s_shared = new ArmatureResourceManager();
    return s_shared;
}

void ArmatureResourceManager::purge() {
    if (engine::ArmatureDataManager::hasSharedArmatureDataManager()) engine::ArmatureDataManager::purge();
    if (s_shared) s_shared->release();
    // The next share() then builds a fresh manager with no counts and a closed cache.
    s_shared = nullptr;
}

std::string ArmatureResourceManager::getTureName(const std::string& name) {
    // Without an underscore find gives npos, so the length bound decides; knight_walk becomes
    // knight, and an already cut name comes back unchanged.
    const std::string text = name.substr(0, std::min(name.find('_'), kMaxNameLength));
    if (text.empty() || text.find('/') != std::string::npos || text.find('\\') != std::string::npos ||
        text.find("..") != std::string::npos)
        return {};
    return text;
}

std::vector<std::pair<std::string, int>>::iterator ArmatureResourceManager::findLoaded(const std::string& n) {
    return std::find_if(m_loaded.begin(), m_loaded.end(), [&](const auto& e) { return e.first == n; });
}

bool ArmatureResourceManager::isInLoadedPool(const std::string& name) const {
    const std::string n = getTureName(name);
    return std::any_of(m_loaded.begin(), m_loaded.end(), [&](const auto& e) { return e.first == n; });
}

bool ArmatureResourceManager::isInCachePool(const std::string& name) const {
    const std::string n = getTureName(name);
    return std::find(m_cache.begin(), m_cache.end(), n) != m_cache.end();
}

bool ArmatureResourceManager::loadArmatureResource(const std::string& name) {
    const std::string n = getTureName(name);
    if (n.empty()) return false;
    auto loaded = findLoaded(n);
    if (loaded != m_loaded.end()) {
        ++loaded->second;
        return true;
    }
    if (isInCachePool(n)) {
        // The engine still holds a cached resource's data, so only the count restarts at 1.
        m_loaded.emplace_back(n, 1);
        return true;
    }
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    const std::string png = files->fullPathForFilename(resourcePath(n, ".png"));
    const std::string plist = files->fullPathForFilename(resourcePath(n, ".plist"));
    const std::string xml = files->fullPathForFilename(resourcePath(n, ".xml"));
    // The png is not checked here; only a missing plist or xml ends the load before the engine is
    // asked.
    if (!files->isFileExist(plist) || !files->isFileExist(xml)) return false;
    // A skeleton or sheet that cannot be read is a failed load, not a user.
    if (!engine::ArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(png, plist, xml))
        return false;
    // Entered only after the engine accepted the files, so a failed load leaves no count to undo.
    m_loaded.emplace_back(n, 1);
    pushCache(n);
    return true;
}

void ArmatureResourceManager::pushCache(const std::string& resourceName) {
    if (!m_bIsOpenCache) return;
    // A negative limit means no bound and 0 caches nothing; a full cache refuses newcomers and
    // evicts none.
    if (m_nCacheLimit >= 0 && m_cache.size() >= static_cast<size_t>(m_nCacheLimit)) return;
    if (std::find(m_cache.begin(), m_cache.end(), resourceName) == m_cache.end())
        m_cache.push_back(resourceName);
}

bool ArmatureResourceManager::removeArmatureResource(const std::string& name) {
    const std::string n = getTureName(name);
    auto loaded = findLoaded(n);
    if (n.empty() || loaded == m_loaded.end()) return false;
    // With two users the count drops to 1 and the data stays; the next call erases the entry and
    // frees the files unless they are cached.
    if (loaded->second <= 1) {
        const bool cached = isInCachePool(n);
        m_loaded.erase(loaded);
        if (!cached) freeArmRes(n);
    } else {
        --loaded->second;
    }
    return true;
}

void ArmatureResourceManager::freeArmRes(const std::string& resourceName) {
    if (engine::ArmatureDataManager::hasSharedArmatureDataManager())
        engine::ArmatureDataManager::sharedArmatureDataManager()->removeArmatureData(resourceName);
    qelUtil::removePlistAndTexture(resourcePath(resourceName, ".plist"));
}

void ArmatureResourceManager::closeCache() {
    m_bIsOpenCache = false;
    const std::vector<std::string> cached = std::move(m_cache);
    m_cache.clear();
    // Names still in use are skipped; with the cache now empty, their last removeArmatureResource
    // frees them.
    for (const std::string& n : cached)
        if (findLoaded(n) == m_loaded.end()) freeArmRes(n);
}

void ArmatureResourceManager::openCache(int limit) {
    closeCache();
    m_nCacheLimit = limit;
    // Set last, because closeCache switches the flag off.
    m_bIsOpenCache = true;
}

void ArmatureResourceManager::removeAllArmatureResource() {
    if (engine::ArmatureDataManager::hasSharedArmatureDataManager())
        engine::ArmatureDataManager::sharedArmatureDataManager()->removeAll();
    const auto loaded = std::move(m_loaded);
    m_loaded.clear();
    for (const auto& [n, users] : loaded)
        freeArmRes(n);
    m_cache.clear();
}

engine::Array* ArmatureResourceManager::getAllLoadArmResName() const {
    engine::Array* names = engine::Array::create();
    for (const auto& [n, users] : m_loaded)
        names->addObject(engine::String::create(n));
    return names;
}

int ArmatureResourceManager::getArmResReferenceOutside(const char* name) const {
    if (!name) return 0;
    const std::string n = getTureName(name);
    // A cached resource without users is not in m_loaded and so counts 0.
    for (const auto& [loadedName, users] : m_loaded)
        if (loadedName == n) return users;
    return 0;
}
