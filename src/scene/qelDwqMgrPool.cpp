/*
 * Counts the uses of scene files by key and of sprite sheets by path, creating an entry on the
 * first push and releasing it when its count reaches 0. A new file entry pushes its sheets into
 * this same pool and its destructor pops them, so file calls lead on to the sheet calls. The two
 * script functions at the end drop one file use and free cached resources.
 */
#include "src/scene/qelDwqMgrPool.h"

#include "src/scene/qelDwqNode.h"
#include "src/scene/qelDwqPlistNode.h"

#include "engine/sprite/TextureCache.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/core/util/qelUtil.h"

#include <lua.hpp>

qelDwqMgrPool* qelDwqMgrPool::sharedDwqMgrPool() {
    static qelDwqMgrPool pool;
    return &pool;
}

// At process exit the engine's caches may be gone already: what the
// delegate's destruction has not purged is left to the process's end.
qelDwqMgrPool::~qelDwqMgrPool() = default;

void qelDwqMgrPool::pushDwq(const std::string& key, const std::vector<std::string>& plistPaths) {
    auto found = m_files.find(key);
    if (found == m_files.end()) {
        auto* file = new qelDwqNode();
        file->initWithPlistPathArr(plistPaths);
        // The map takes over the reference from new, so there is no extra retain; popDwq or
        // purgePool releases it.
        found = m_files.emplace(key, file).first;
    }
    // A new entry goes from 0 to 1 here; a second push makes it 2, and then two pops are needed to
    // remove it.
    found->second->addUse();
}

void qelDwqMgrPool::popDwq(const std::string& key) {
    const auto found = m_files.find(key);
    if (found == m_files.end() || found->second->dropUse() > 0) return;
    qelDwqNode* file = found->second;
    // Out of the dictionary before it goes: its destruction pops sheets.
    m_files.erase(found);
    file->release();
}

bool qelDwqMgrPool::dwqIsPush(const std::string& key) const {
    return m_files.count(key) != 0;
}

int qelDwqMgrPool::dwqUseCount(const std::string& key) const {
    const auto found = m_files.find(key);
    return found == m_files.end() ? 0 : found->second->useCount();
}

void qelDwqMgrPool::addRootNode(const std::string& key, engine::Node* node) {
    const auto found = m_files.find(key);
    if (found != m_files.end()) found->second->addRootNode(node);
}

int qelDwqMgrPool::purgePool() {
    int removed = 0;
    // Takes the first entry afresh each round, so no iterator is held while a file's destructor
    // runs. Sheets are left to those destructors, and one with other uses stays.
    while (!m_files.empty()) {
        qelDwqNode* file = m_files.begin()->second;
        m_files.erase(m_files.begin());
        file->release();
        ++removed;
    }
    return removed;
}

void qelDwqMgrPool::pushPlistNode(const std::string& path) {
    auto found = m_sheets.find(path);
    if (found == m_sheets.end()) {
        auto* sheet = new qelDwqPlistNode();
        sheet->initWithPlistName(path);
        found = m_sheets.emplace(path, sheet).first;
    }
    // The load result is not read: a sheet that failed to load still gets an entry and a count,
    // which keeps pushes and pops paired.
    found->second->addUse();
}

void qelDwqMgrPool::popPlistNode(const std::string& path) {
    const auto found = m_sheets.find(path);
    // Two files sharing a sheet bring it to 2; the first file's pop leaves 1 and the sheet stays
    // loaded.
    if (found == m_sheets.end() || found->second->dropUse() > 0) return;
    qelDwqPlistNode* sheet = found->second;
    m_sheets.erase(found);
    sheet->release();
}

int qelDwqMgrPool::plistUseCount(const std::string& path) const {
    const auto found = m_sheets.find(path);
    return found == m_sheets.end() ? 0 : found->second->useCount();
}

int qelDwqMgrPool_popUnuseTexture(lua_State*) {
    ArmatureResourceManager::share()->closeCache();
    CRVSpriteCatch::share()->setTemplateMaxCapacity(0);
    qelUtil::removePlistAndTextureLeave();
    // Comes last because it frees only textures nothing else holds, and the calls above let go of
    // theirs first.
    engine::TextureCache::sharedTextureCache()->removeUnusedTextures();
    return 0;
}

int qelDwqMgrPool_popDwq(lua_State* L) {
    // Checks the exact type, as lua_isstring would also accept numbers; other arguments are
    // ignored.
    if (lua_type(L, 1) == LUA_TSTRING) qelDwqMgrPool::sharedDwqMgrPool()->popDwq(lua_tostring(L, 1));
    return 0;
}
