/*
 * Holds one placeholder texture, retained here so that it outlives its entry in the texture cache.
 * setDefaultTexture replaces it, and the getters answer the texture, its name or a new frame over
 * it, with 0 or null while none is set. addImage is separate from the placeholder: it only looks
 * up what the cache already holds and loads nothing.
 */
#include "src/core/texture/qelAsyncTextureMgr.h"

#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

qelAsyncTextureMgr* qelAsyncTextureMgr::sharedAsyncTextureMgr() {
    static qelAsyncTextureMgr* s_instance = new qelAsyncTextureMgr();
    return s_instance;
}

void qelAsyncTextureMgr::setDefaultTexture(const std::string& file) {
    // The open flag is off for the length of the load and then returns to the caller's setting.
    const bool wasOpen = m_bIsOpen;
    m_bIsOpen = false;
    // Dropped first, so that a failed load cannot answer the old default.
    engine::Texture2D* old = m_pDefaultTexture;
    m_pDefaultTexture = nullptr;
    engine::Texture2D* texture = engine::TextureCache::sharedTextureCache()->addImage(file);
    if (texture) texture->retain();
    m_pDefaultTexture = texture;
    // The old texture is released only after the new one is retained. If the same file is set
    // twice, both pointers can be the same texture, and releasing first could destroy it.
    if (old) old->release();
    m_bIsOpen = wasOpen;
}

unsigned qelAsyncTextureMgr::getDefaultTextureName() const {
    return m_pDefaultTexture ? m_pDefaultTexture->getName() : 0;
}

engine::SpriteFrame* qelAsyncTextureMgr::getDefaultSpriteFrame() const {
    if (!m_pDefaultTexture) return nullptr;
    const engine::Rect rect(0, 0, static_cast<float>(m_pDefaultTexture->getPixelsWide()),
                            static_cast<float>(m_pDefaultTexture->getPixelsHigh()));
    return engine::SpriteFrame::create(m_pDefaultTexture, rect);
}

engine::Texture2D* qelAsyncTextureMgr::addImage(const std::string& file) const {
    const std::string full = engine::FileUtils::sharedFileUtils()->fullPathForFilename(file);
    return engine::TextureCache::sharedTextureCache()->textureForKey(full);
}
