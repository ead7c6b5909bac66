#pragma once

#include "engine/base/PlistReader.h"
#include "engine/sprite/SpriteFrame.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Texture2D;

// The sprite frames by name, filled from sprite-sheet plists (see
// engine/sprite/FORMAT.md), with the sheets' aliases and the set of sheet
// files already loaded.
class SpriteFrameCache {
public:
    static SpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Adds the frames of a sheet; its texture is the metadata's
    // "textureFileName" relative to the plist, else the plist path with
    // ".png". A sheet already loaded is not read again. False (with a log
    // line naming the file) when the sheet cannot be read or its texture
    // cannot be loaded.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Frames of a parsed sheet over a texture; false for an unknown format.
    bool addSpriteFramesWithDictionary(const PlistValue& sheet, Texture2D* texture, const std::string& name = "");
    // Retains the frame; replaces a frame of the same name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // By name, then by alias; null (with a log line) when missing.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    bool isSheetLoaded(const std::string& plist) const;
    size_t count() const { return m_frames.size(); }

    void removeSpriteFrames();
    // Drops the frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames a sheet file names, and forgets the file as loaded.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);

private:
    SpriteFrame* find(const std::string& name) const;
    void removeFrameEntry(const std::string& name);
    void removeAliasesOf(const std::string& frameName);
    static std::string fullPath(const std::string& path);
    static PlistValue readSheet(const std::string& fullPath);

    std::vector<std::pair<std::string, SpriteFrame*>> m_frames;
    std::vector<std::pair<std::string, std::string>> m_aliases;
    std::set<std::string> m_loadedFiles;
};

} // namespace engine
