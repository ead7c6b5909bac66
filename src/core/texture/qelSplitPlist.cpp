/*
 * Registers the frame names of split sheets and builds sprite frames from single image files on
 * request. pushSpriteFrameName fills two sets, one of sheets and one of frames, and
 * popSpriteFrameName takes the names out again. createSpriteFrameByName answers only registered
 * names, finds the image in the split folder or by its plain name, and loads it through the
 * texture cache. The frames it builds are not stored here, so each call makes a new one.
 */
#include "src/core/texture/qelSplitPlist.h"

#include "src/core/texture/qelAsyncTextureMgr.h"

#include "engine/base/PlistReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

namespace {

bool hasSheetParts(const engine::PlistValue& sheet) {
    return sheet.find("metadata") && sheet.find("frames");
}

} // namespace

qelSplitPlist* qelSplitPlist::shared() {
    static qelSplitPlist* s_instance = new qelSplitPlist();
    return s_instance;
}

void qelSplitPlist::pushSpriteFrameName(const engine::PlistValue* sheet, const std::string& sheetName) {
    // Registrations are not counted: pushing a loaded sheet again changes nothing, and a single
    // pop removes it.
    if (!sheet || sheetName.empty() || isLoad(sheetName)) return;
    // The sheet is marked as loaded before its parts are checked, so isLoad is true even for a
    // sheet that adds no frames.
    m_sheets.insert(sheetName);
    if (!hasSheetParts(*sheet)) return;
    for (const auto& [name, frame] : (*sheet)["frames"].dict())
        m_frames.insert(name);
}

void qelSplitPlist::popSpriteFrameName(const engine::PlistValue* sheet, const std::string& sheetName) {
    if (!sheet || !isLoad(sheetName) || !hasSheetParts(*sheet)) return;
    for (const auto& [name, frame] : (*sheet)["frames"].dict())
        m_frames.erase(name);
    m_sheets.erase(sheetName);
}

std::string qelSplitPlist::getSpriteTexturePathByFrameName(const std::string& frameName) const {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    // With the folder "qelSplitData", the frame "a.png" is first looked for as
    // "qelSplitData/a.png". The resolved path is tested for existence before it is used.
    const std::string inFolder = files->fullPathForFilename(m_strFolder + "/" + frameName);
    if (files->isFileExist(inFolder)) return inFolder;
    return files->fullPathForFilename(frameName);
}

engine::SpriteFrame* qelSplitPlist::createSpriteFrameByName(const std::string& frameName) const {
    // Names that no sheet registered get null even if an image of that name exists.
    if (frameName.empty() || !holdsFrame(frameName)) return nullptr;
    engine::Texture2D* texture =
        engine::TextureCache::sharedTextureCache()->addImage(getSpriteTexturePathByFrameName(frameName));
    // The cache answers the placeholder for an image it cannot load.
    if (!texture || texture == qelAsyncTextureMgr::sharedAsyncTextureMgr()->getDefaultTexture())
        return nullptr;
    const engine::Rect rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                            static_cast<float>(texture->getPixelsHigh()));
    engine::SpriteFrame* frame = engine::SpriteFrame::create(texture, rect);
    // The frame carries the name it was asked for, not the resolved path of its image.
    frame->setTextureFilename(frameName);
    return frame;
}

void qelSplitPlist::clear() {
    // Both sets are emptied together so that isLoad and holdsFrame agree; the folder name is kept.
    m_frames.clear();
    m_sheets.clear();
}
