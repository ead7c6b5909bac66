// Sprite-sheet unloading of qelUtil, next to the services it drives.
#include "src/core/util/qelUtil.h"

#include "src/core/texture/qelRemovePlistMgr.h"
#include "src/core/texture/qelSplitPlist.h"

#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

namespace {

// Keeps the trailing slash so that a file name can be appended directly: "ui/a.plist" gives "ui/",
// and a path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// 1 for the cache, plus each frame of the sheet that shows the texture.
unsigned expectedHolders(const engine::PlistValue& sheet, const engine::Texture2D* texture) {
    // With three frames of the sheet showing the texture the result is 1 + 3 = 4, so a retain
    // count of 5 means that something else still holds it. A name without a frame, or a frame
    // without a loaded texture, adds nothing.
    unsigned holders = 1;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::sharedSpriteFrameCache();
    for (const auto& [name, f] : sheet["frames"].dict()) {
        engine::SpriteFrame* frame = frames->spriteFrameByName(name, true);
        engine::Texture2D* shown = frame ? frame->getLoadedTexture() : nullptr;
        if (shown && shown->getName() == texture->getName()) ++holders;
    }
    return holders;
}

} // namespace

bool qelUtil::removePlistAndTexture(const std::string& sheetName) {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    const std::string full = files->fullPathForFilename(sheetName);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::sharedSpriteFrameCache();
    // A split sheet ends here with false although its frames are dropped, because the answer
    // speaks only of the texture.
    if (qelSplitPlist::shared()->isLoad(full)) {
        frames->removeSpriteFramesFromFile(full);
        return false;
    }
    std::string text;
    if (!files->readFile(full, text)) return false;
    const engine::PlistValue sheet = engine::PlistReader::parse(text.data(), text.size(), full);
    const std::string& real = sheet["metadata"]["realTextureFileName"].asString();
    if (real.empty()) return false;
    engine::TextureCache* cache = engine::TextureCache::sharedTextureCache();
    // The cache key is the sheet's folder plus the texture name from its metadata. If the cache
    // has no such texture, the call ends with the frames left in place.
    engine::Texture2D* texture = cache->textureForKey(directoryOf(full) + real);
    if (!texture) return false;
    if (texture->retainCount() > expectedHolders(sheet, texture)) {
        engine::log("warning: qelDwqMgrPool %s not remove texture", cache->getNameByTexture(texture).c_str());
        // Deferred under the name the caller passed, not the resolved path. Neither frames nor
        // texture have been touched at this point.
        qelRemovePlistMgr::shared()->defer(sheetName);
        return false;
    }
    // Frames go first, while the cache's own reference still keeps the pointer valid; after
    // removeTexture it must not be used.
    frames->qelRemoveSpriteFrameByTexture(texture, full);
    cache->removeTexture(texture);
    return true;
}

void qelUtil::removePlistAndTextureLeave() {
    qelRemovePlistMgr::shared()->removePlistAndTexture();
}
