/*
 * Reads sprite sheets and keeps their frames by name, with one retained reference per frame. A
 * sheet's path is resolved, its property list read and its texture found; then
 * addSpriteFramesWithDictionary() builds the frames, or a hook takes over when the texture file
 * does not exist. Lookups go through frames, aliases and hooks in that order. The set of loaded
 * files stops a sheet from being read twice, so the methods that remove frames also take entries
 * out of that set.
 */
#include "engine/sprite/SpriteFrameCache.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/sprite/SpriteFrameHooks.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"
#include "engine/sprite/TextureHooks.h"

namespace engine {

namespace {

SpriteFrameCache* s_shared = nullptr;

// The slash is kept, so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// "a.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string replaceExtension(const std::string& path, const char* ext) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory, so "ui.v2/sheet" becomes
    // "ui.v2/sheet.png" and not "ui.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

// The common form into which both sheet formats are read, so that the frame building code needs no
// format cases. Only format 3 fills the aliases.
struct FrameData {
    Rect rect;
    bool rotated = false;
    Point offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

FrameData readFrameV2(const PlistValue& f) {
    FrameData d;
    d.rect = rectFromString(f["frame"].asString());
    d.rotated = f["rotated"].asBool();
    d.offset = pointFromString(f["offset"].asString());
    d.originalSize = sizeFromString(f["sourceSize"].asString());
    return d;
}

// Format 3 uses other key names and splits the rectangle: the origin comes from textureRect and
// the size from spriteSize. With textureRect {{10,20},{30,40}} and spriteSize {40,30} the result
// is 40 by 30 at (10,20).
FrameData readFrameV3(const PlistValue& f) {
    FrameData d;
    Size spriteSize = sizeFromString(f["spriteSize"].asString());
    Rect textureRect = rectFromString(f["textureRect"].asString());
    d.rect = Rect(textureRect.origin, spriteSize);
    d.rotated = f["textureRotated"].asBool();
    d.offset = pointFromString(f["spriteOffset"].asString());
    d.originalSize = sizeFromString(f["spriteSourceSize"].asString());
    for (const PlistValue& a : f["aliases"].array())
        if (!a.asString().empty()) d.aliases.push_back(a.asString());
    return d;
}

} // namespace

SpriteFrameCache* SpriteFrameCache::sharedSpriteFrameCache() {
    if (!s_shared) s_shared = new SpriteFrameCache();
    return s_shared;
}

// The next call to sharedSpriteFrameCache() builds a new, empty cache, so pointers to the old one
// must not be kept.
void SpriteFrameCache::purgeSharedSpriteFrameCache() {
    delete s_shared;
    s_shared = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

// Entries of the loaded set are resolved paths, so lookups in it have to go through here first.
std::string SpriteFrameCache::fullPath(const std::string& path) {
    return TextureHooks::resolve(path);
}

// An installed readFile hook replaces direct file access entirely; if it fails, there is no second
// try through parseFile().
PlistValue SpriteFrameCache::readSheet(const std::string& full) {
    if (const auto& read = TextureHooks::get().readFile) {
        std::vector<unsigned char> bytes;
        if (!read(full, bytes)) {
            log("SpriteFrameCache: cannot read %s", full.c_str());
            return {};
        }
        return PlistReader::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), full);
    }
    return PlistReader::parseFile(full);
}

// The name in the metadata is relative to the sheet: "ui/a.plist" naming "b.png" gives "ui/b.png".
// Without a name the sheet's own path is used with the extension .png, here "ui/a.png".
std::string SpriteFrameCache::textureFileOf(const PlistValue& sheet, const std::string& full) {
    const std::string textureName = sheet["metadata"]["textureFileName"].asString();
    if (!textureName.empty()) return directoryOf(full) + textureName;
    const std::string guessed = replaceExtension(full, ".png");
    log("SpriteFrameCache: Trying to use file %s as texture", guessed.c_str());
    return guessed;
}

bool SpriteFrameCache::addSheetOrSplit(const PlistValue& sheet, const std::string& full,
                                       const std::string& textureFile) {
    const std::string textureFull = fullPath(textureFile);
    // A texture file that does not exist means a split sheet if the hook is installed, and failure
    // otherwise. A file that exists but cannot be loaded is always a failure and never reaches the
    // hook.
    if (!TextureHooks::exists(textureFull)) {
        log("SpriteFrameCache: the texture file %s of %s was not found", textureFull.c_str(), full.c_str());
        if (!SpriteFrameHooks::get().addSplitSheet) return false;
        qelAddSpriteFramesWithFileSplit(sheet, full);
        return true;
    }
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(textureFull);
    if (!texture) {
        log("SpriteFrameCache: cannot load the texture %s of %s", textureFull.c_str(), full.c_str());
        return false;
    }
    if (!addSpriteFramesWithDictionary(sheet, texture, full)) return false;
    // Marked only after the frames are in, so a failed sheet can be tried again.
    m_loadedFiles.insert(full);
    return true;
}

// A null textureFile means that the texture is worked out from the sheet. A sheet already loaded
// succeeds at once, even if another texture file is given this time.
bool SpriteFrameCache::addSheetFile(const std::string& plist, const std::string* textureFile) {
    const std::string full = fullPath(plist);
    if (m_loadedFiles.count(full)) return true;
    PlistValue sheet = readSheet(full);
    if (!sheet.isDict()) {
        log("SpriteFrameCache: cannot load the sheet %s", full.c_str());
        return false;
    }
    return addSheetOrSplit(sheet, full, textureFile ? *textureFile : textureFileOf(sheet, full));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSheetFile(plist, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return addSheetFile(plist, &textureFile);
}

// Requests only the texture. No frames are added and the sheet is not marked as loaded, so a later
// addSpriteFramesWithFile() still has to add them. False means that no request was made, which
// includes the case of a sheet already loaded.
bool SpriteFrameCache::addSpriteFramesWithFileAsync(const std::string& plist, Object* requester,
                                                    SelTextureLoaded completion) {
    if (plist.empty()) {
        ENGINE_ASSERT(false, "plist filename should not be NULL");
        return false;
    }
    const std::string full = fullPath(plist);
    if (m_loadedFiles.count(full)) return false;
    PlistValue sheet = readSheet(full);
    const std::string textureFull = fullPath(textureFileOf(sheet, full));
    if (!TextureHooks::exists(textureFull)) return false;
    TextureCache::sharedTextureCache()->addImageAsync(textureFull, requester, completion);
    return true;
}

// The path goes into the loaded set as given, so it must already be resolved.
void SpriteFrameCache::qelAddSpriteFramesWithFileSplit(const PlistValue& sheet, const std::string& plist) {
    m_loadedFiles.insert(plist);
    if (const auto& add = SpriteFrameHooks::get().addSplitSheet) add(sheet, plist);
}

// Names are collected first because erasing during the walk would disturb the iteration. Only
// loaded textures are compared, so a frame still waiting for its file does not match a real
// texture and no load is started.
std::size_t SpriteFrameCache::removeFramesOfTexture(Texture2D* texture) {
    std::vector<std::string> names;
    for (const auto& [k, f] : m_frames)
        if (f->getLoadedTexture() == texture) names.push_back(k);
    for (const auto& name : names)
        removeFrameEntry(name);
    return names.size();
}

// Forgets just the named sheet, while removeSpriteFramesFromTexture() forgets them all because it
// is not told which sheet the frames came from.
void SpriteFrameCache::qelRemoveSpriteFrameByTexture(Texture2D* texture, const std::string& plist) {
    removeFramesOfTexture(texture);
    m_loadedFiles.erase(fullPath(plist));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    const std::string full = fullPath(plist);
    if (m_loadedFiles.count(full)) return true;
    PlistValue sheet = readSheet(full);
    if (!sheet.isDict() || !texture) {
        log("SpriteFrameCache: cannot load the sheet %s", full.c_str());
        return false;
    }
    if (!addSpriteFramesWithDictionary(sheet, texture, full)) return false;
    m_loadedFiles.insert(full);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& sheet, Texture2D* texture,
                                                     const std::string& name) {
    const PlistValue& frames = sheet["frames"];
    const std::int64_t format = sheet["metadata"]["format"].asInt();
    if (!frames.isDict() || (format != 2 && format != 3)) {
        log("SpriteFrameCache: %s: unsupported sheet (format %lld)", name.c_str(),
            static_cast<long long>(format));
        return false;
    }
    for (const auto& [frameName, f] : frames.dict()) {
        // The first frame of a name wins. A skipped frame's aliases are not registered either, and
        // sprites already using the present frame are unaffected when a sheet is read again.
        if (find(frameName)) continue;
        FrameData d = format == 2 ? readFrameV2(f) : readFrameV3(f);
        auto* frame = new SpriteFrame();
        frame->initWithTexture(texture, d.rect, d.rotated, d.offset, d.originalSize);
        frame->setTextureFilename(TextureCache::sharedTextureCache()->keyForTexture(texture));
        addSpriteFrame(frame, frameName);
        // The cache took its own reference in addSpriteFrame(), so the one from new is given up
        // here.
        frame->release();
        for (const std::string& alias : d.aliases)
            addAlias(alias, frameName);
    }
    return true;
}

// Writes two tables that must stay in step: alias to frame name for lookups, and frame name to its
// aliases for removal. An alias already taken keeps its first target.
void SpriteFrameCache::addAlias(const std::string& alias, const std::string& frameName) {
    if (m_aliases.count(alias)) {
        log("SpriteFrameCache: the alias %s is already in use", alias.c_str());
        return;
    }
    m_aliases.emplace(alias, frameName);
    m_aliasesOf[frameName].push_back(alias);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining before the old entry is released keeps the frame alive when the same object is
    // added again under its name.
    frame->retain();
    if (SpriteFrame** present = m_frames.find(name)) {
        (*present)->release();
        *present = frame;
        return;
    }
    m_frames.assign(name, frame);
}

SpriteFrame* SpriteFrameCache::find(const std::string& name) const {
    SpriteFrame* const* frame = m_frames.find(name);
    return frame ? *frame : nullptr;
}

// Compares addresses through the whole table, so the cost grows with the number of frames. Null
// finds nothing.
const std::string* SpriteFrameCache::nameOfFrame(const void* frame) const {
    for (const auto& [k, f] : m_frames)
        if (frame && static_cast<const void*>(f) == frame) return &k;
    return nullptr;
}

// The result is borrowed from the cache, so a caller that keeps it beyond a removal must retain
// it. Real frame names are tried before aliases, so an alias equal to a frame's name is never
// reached while that frame exists.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name, bool useDefault) {
    if (name.empty()) return nullptr;
    if (SpriteFrame* f = find(name)) return f;
    auto alias = m_aliases.find(name);
    if (alias != m_aliases.end()) {
        if (SpriteFrame* f = find(alias->second)) return f;
        log("SpriteFrameCache: Frame '%s' not found", name.c_str());
    }
    const SpriteFrameHooks& hooks = SpriteFrameHooks::get();
    if (hooks.createSplitFrame) {
        if (SpriteFrame* split = hooks.createSplitFrame(name)) {
            // Stored under the requested name, so the next lookup finds it without calling the
            // hook.
            addSpriteFrame(split, name);
            return split;
        }
    }
    // The default frame is not stored, so a sheet added later can still supply the name.
    if (useDefault && hooks.defaultFrame) return hooks.defaultFrame();
    log("SpriteFrameCache: Frame '%s' not found", name.c_str());
    return nullptr;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const {
    return m_loadedFiles.count(fullPath(plist)) != 0;
}

void SpriteFrameCache::removeSpriteFrames() {
    auto frames = m_frames.take();
    for (auto& [k, f] : frames)
        f->release();
    m_aliases.clear();
    m_aliasesOf.clear();
    m_loadedFiles.clear();
}

// The one place where a single frame leaves the cache: entry, aliases and reference go together.
// Unknown names are ignored, so callers need not check first.
void SpriteFrameCache::removeFrameEntry(const std::string& name) {
    SpriteFrame* f = find(name);
    if (!f) return;
    m_frames.erase(name);
    removeAliasesOf(name);
    f->release();
}

// The reverse table gives the aliases directly, without a search through all of them.
void SpriteFrameCache::removeAliasesOf(const std::string& frameName) {
    auto aliases = m_aliasesOf.find(frameName);
    if (aliases == m_aliasesOf.end()) return;
    for (const std::string& alias : aliases->second)
        m_aliases.erase(alias);
    m_aliasesOf.erase(aliases);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> unused;
    for (const auto& [k, f] : m_frames)
        if (f->retainCount() == 1) unused.push_back(k);
    for (const auto& name : unused)
        removeFrameEntry(name);
    // A sheet that lost frames is read again when next added.
    if (!unused.empty()) m_loadedFiles.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (find(name)) {
        removeFrameEntry(name);
        // The cache does not record which sheet a frame came from, so all sheets are forgotten.
        // Adding one again restores what is missing and skips the frames still present.
        m_loadedFiles.clear();
        return;
    }
    auto alias = m_aliases.find(name);
    if (alias != m_aliases.end()) {
        // Copied because removing the frame also erases this alias entry, and a reference into it
        // would dangle during the call.
        const std::string frameName = alias->second;
        removeFrameEntry(frameName);
        m_loadedFiles.clear();
    }
}

// Reads the sheet again to learn its frame names, so the file must still be readable; otherwise
// nothing is removed. The hook runs last, to drop what a split sheet holds outside this cache.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const std::string full = fullPath(plist);
    PlistValue sheet = readSheet(full);
    if (!sheet.isDict()) {
        log("SpriteFrameCache: cannot read the sheet %s to remove its frames", full.c_str());
        return;
    }
    for (const auto& [frameName, f] : sheet["frames"].dict())
        removeFrameEntry(frameName);
    m_loadedFiles.erase(full);
    if (const auto& remove = SpriteFrameHooks::get().removeSplitSheet) remove(sheet, full);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    // If no frame matched, the loaded set stays as it is and no sheet is read again needlessly.
    if (removeFramesOfTexture(texture) > 0) m_loadedFiles.clear();
}

} // namespace engine
