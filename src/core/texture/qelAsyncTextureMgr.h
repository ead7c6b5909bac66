#pragma once

#include <string>

namespace engine {
class SpriteFrame;
class Texture2D;
} // namespace engine

// The placeholder texture the caches hand out when an image or a frame
// cannot be found, with a sprite frame over it. Rendering thread only.
class qelAsyncTextureMgr {
public:
    static qelAsyncTextureMgr* sharedAsyncTextureMgr();

    virtual bool getIsOpen() const { return m_bIsOpen; }
    virtual void setIsOpen(bool open) { m_bIsOpen = open; }

    // Loads the file through the texture cache and keeps it (a failed load
    // leaves no default).
    void setDefaultTexture(const std::string& file);
    engine::Texture2D* getDefaultTexture() const { return m_pDefaultTexture; }
    unsigned getDefaultTextureName() const;
    // A new autoreleased frame over the whole default texture, or null.
    engine::SpriteFrame* getDefaultSpriteFrame() const;
    // The texture the cache already holds under the file's full path.
    engine::Texture2D* addImage(const std::string& file) const;

protected:
    qelAsyncTextureMgr() = default;
    virtual ~qelAsyncTextureMgr() = default;

private:
    bool m_bIsOpen = false;
    engine::Texture2D* m_pDefaultTexture = nullptr;
};
