#pragma once

#include "engine/base/OrderedHashMap.h"
#include "engine/base/PlistReader.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/TextureCache.h"

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

// The sprite frames by name, filled from sprite-sheet plists (see
// engine/sprite/FORMAT.md), with the sheets' aliases and the set of sheet
// files already loaded. Lookups are hashed; walks over the frames follow
// the order in which they were added.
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
    // ".png". A sheet already loaded is not read again. When the texture
    // file does not exist the sheet is taken as a split sheet (one image
    // per frame, SpriteFrameHooks::addSplitSheet); without that hook, or
    // when the sheet cannot be read or its texture cannot be loaded, false
    // with a log line naming the file.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // Starts loading a sheet's texture on the loading thread (the frames
    // are added by a later addSpriteFramesWithFile); false when the sheet
    // is loaded already or its texture file does not exist.
    bool addSpriteFramesWithFileAsync(const std::string& plist, Object* requester,
                                      SelTextureLoaded completion);
    // Records a sheet as loaded in split form.
    void qelAddSpriteFramesWithFileSplit(const PlistValue& sheet, const std::string& plist);
    // Drops the frames over the texture and forgets the sheet as loaded.
    void qelRemoveSpriteFrameByTexture(Texture2D* texture, const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Frames of a parsed sheet over a texture; false for an unknown format.
    bool addSpriteFramesWithDictionary(const PlistValue& sheet, Texture2D* texture,
                                       const std::string& name = "");
    // Retains the frame; replaces a frame of the same name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // By name, then by alias, then built from a split sheet (and cached);
    // else the default frame when useDefault, or null.
    SpriteFrame* spriteFrameByName(const std::string& name, bool useDefault = false);
    bool isSheetLoaded(const std::string& plist) const;
    // The name the cache holds the frame under, or null for an address
    // that is no cached frame (compared, never dereferenced).
    const std::string* nameOfFrame(const void* frame) const;
    size_t count() const { return m_frames.size(); }

    void removeSpriteFrames();
    // Drops the frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames a sheet file names, and forgets the file as loaded
    // (a split sheet is unregistered too).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);

private:
    SpriteFrame* find(const std::string& name) const;
    void removeFrameEntry(const std::string& name);
    // Removes every frame cut from the texture; how many there were.
    std::size_t removeFramesOfTexture(Texture2D* texture);
    void removeAliasesOf(const std::string& frameName);
    static std::string fullPath(const std::string& path);
    static PlistValue readSheet(const std::string& fullPath);
    static std::string textureFileOf(const PlistValue& sheet, const std::string& fullPath);
    bool addSheetOrSplit(const PlistValue& sheet, const std::string& full, const std::string& textureFile);
    // Reads and adds the sheet once; the texture is the sheet's own when
    // textureFile is null.
    bool addSheetFile(const std::string& plist, const std::string* textureFile);

    void addAlias(const std::string& alias, const std::string& frameName);

    OrderedHashMap<std::string, SpriteFrame*> m_frames;
    // alias -> frame name, and each frame's aliases.
    std::unordered_map<std::string, std::string> m_aliases;
    std::unordered_map<std::string, std::vector<std::string>> m_aliasesOf;
    std::set<std::string> m_loadedFiles;
};

} // namespace engine
