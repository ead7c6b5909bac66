/*
 * Connects the engine's texture and sprite-frame hooks to the managers for the memory budget, the
 * placeholder, the scale records and the split sheets, and sets those managers up at launch. The
 * engine then reaches them through the hooks as textures are used, created and removed. launch has
 * to run its steps in order, since later ones rely on the hooks and roots set earlier. afterDraw
 * closes each frame by letting the budget act on the draws reported during it.
 */
#include "src/core/texture/qelTextureFramework.h"

#include "src/core/texture/qelAsyncTextureMgr.h"
#include "src/core/texture/qelDynTextureMgr.h"
#include "src/core/texture/qelResScaleInfo.h"
#include "src/core/texture/qelResScaleMgr.h"
#include "src/core/texture/qelSplitPlist.h"
#include "src/core/util/qelUtil.h"

#include "engine/platform/FileUtils.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameHooks.h"
#include "engine/sprite/TextureCache.h"
#include "engine/sprite/TextureHooks.h"

namespace {

// The lambdas capture nothing and look up the shared managers when called, so installing the hooks
// again simply replaces them with equal ones.
void installTextureHooks() {
    engine::TextureHooks& hooks = engine::TextureHooks::get();
    hooks.fullPath = [](const std::string& path) {
        return engine::FileUtils::sharedFileUtils()->fullPathForFilename(path);
    };
    hooks.readFile = [](const std::string& path, std::vector<unsigned char>& out) {
        unsigned long size = 0;
        unsigned char* data = engine::FileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
        // A failed read returns false and leaves the output vector as it was.
        if (!data) return false;
        out.assign(data, data + size);
        // The returned array belongs to this code, so it is freed once its bytes are copied into
        // the vector.
        delete[] data;
        return true;
    };
    hooks.fileExists = [](const std::string& path) {
        return engine::FileUtils::sharedFileUtils()->isFileExist(path);
    };
    hooks.textureUsed = [](engine::Texture2D* texture) { qelDynTextureMgr::shared()->push(texture); };
    // The budget's nodes do not retain their textures, so both removal hooks are needed: without
    // them reAdjust would go on using pointers to destroyed textures.
    hooks.textureRemoved = [](engine::Texture2D* texture) { qelDynTextureMgr::shared()->pop(texture); };
    hooks.allTexturesRemoved = [] { qelDynTextureMgr::shared()->popAll(); };
    hooks.defaultTexture = [] { return qelAsyncTextureMgr::sharedAsyncTextureMgr()->getDefaultTexture(); };
    hooks.pushScaleInfo = [](const std::string& path) { qelResScaleMgr::shared()->pushInfo(path); };
    // Consumes the record left by pushScaleInfo. When there is none, the size is untouched and
    // false tells the engine to ignore it.
    hooks.popScaleInfo = [](engine::Size& size) {
        qelResScaleInfo* info = qelResScaleMgr::shared()->popInfo();
        if (info) size = info->m_size;
        return info != nullptr;
    };
}

void installFrameHooks() {
    engine::SpriteFrameHooks& hooks = engine::SpriteFrameHooks::get();
    hooks.createSplitFrame = [](const std::string& name) {
        return qelSplitPlist::shared()->createSpriteFrameByName(name);
    };
    hooks.defaultFrame = [] { return qelAsyncTextureMgr::sharedAsyncTextureMgr()->getDefaultSpriteFrame(); };
    // The sheet is passed by address for the length of the call only; the manager copies the names
    // it needs.
    hooks.addSplitSheet = [](const engine::PlistValue& sheet, const std::string& plist) {
        qelSplitPlist::shared()->pushSpriteFrameName(&sheet, plist);
    };
    hooks.removeSplitSheet = [](const engine::PlistValue& sheet, const std::string& plist) {
        qelSplitPlist::shared()->popSpriteFrameName(&sheet, plist);
    };
}

} // namespace

void qelTextureFramework::installHooks() {
    installTextureHooks();
    installFrameHooks();
}

void qelTextureFramework::launch() {
    // The hooks come first because the sprite and the default texture below are loaded through the
    // engine and may need them.
    installHooks();
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    qelSplitPlist::shared()->setResFloderName("qelSplitData");
    qelResScaleMgr* scales = qelResScaleMgr::shared();
    // The roots must be known before the JSON is read, since each "filePath" has its root removed
    // as it is recorded. In the other order, entries written with a root would be stored under
    // keys that later lookups do not produce.
    scales->setResPath(files->fullPathForFilename("assets"), files->getDownloadPath());
    scales->initWithScaleSettingJsonFile(files->fullPathForFilename("assets/qelResScaleSetting.json"));
    engine::TextureCache::setAsyncProcSleepTime(4.0f);
    qelUtil::resSetUsePvr(false);
    qelAsyncTextureMgr::sharedAsyncTextureMgr()->setIsOpen(false);
    engine::Sprite::create(files->fullPathForFilename("Flagman.png"));
    // setDefaultTexture restores the open flag it finds, so the manager stays closed as set above.
    qelAsyncTextureMgr::sharedAsyncTextureMgr()->setDefaultTexture("assets/qelDefaultTexture_release.png");
}

void qelTextureFramework::afterDraw() {
    // Meant to run once per frame, after the last draw. reAdjust sets every sort id to 0, so a
    // call in mid-frame would make textures already drawn look unused to the next call, which
    // could then unload them.
    qelDynTextureMgr::shared()->reAdjust();
}
