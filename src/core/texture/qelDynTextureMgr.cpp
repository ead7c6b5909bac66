/*
 * Keeps one node per drawn texture and decides after each frame which textures stay in GPU memory.
 * push stamps a node with a rising sort id during the frame; reAdjust sorts by that id, adds up
 * sizes, unloads or reloads, and sets the ids back to 0 for the next frame. Nodes hold plain
 * texture pointers, so pop or popAll has to run when textures leave the cache.
 */
#include "src/core/texture/qelDynTextureMgr.h"

#include "src/core/texture/qelDynTextureNode.h"

#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

#include <algorithm>
#include <vector>

qelDynTextureMgr* qelDynTextureMgr::shared() {
    static qelDynTextureMgr* s_instance = new qelDynTextureMgr();
    return s_instance;
}

long qelDynTextureMgr::textureBytes(const engine::Texture2D* texture) {
    const long bits = engine::bitsPerPixelForFormat(static_cast<int>(texture->getPixelFormat()));
    // Bits are turned into bytes by the shift: 1024 x 1024 pixels at 32 bits each give 4194304
    // bytes. The factors are widened to long before multiplying.
    return (long(texture->getPixelsWide()) * long(texture->getPixelsHigh()) * bits) >> 3;
}

void qelDynTextureMgr::push(engine::Texture2D* texture) {
    engine::TextureCache* cache = engine::TextureCache::sharedTextureCache();
    if (!texture || !cache->qelTextureIsInCache(texture)) return;
    // For a new texture the map inserts a null pointer, and the reference lets the code below fill
    // that same slot. The map owns the node's first reference until pop or popAll releases it.
    qelDynTextureNode*& node = m_nodes[texture];
    if (!node) {
        node = new qelDynTextureNode();
        node->m_pTexture = texture;
    }
    // Ids start at 1, so 0 is left to mean "not drawn since the last reAdjust". A second draw in
    // the same frame moves the texture up again.
    node->m_nSortID = getCurSortID();
    // A texture released by an earlier frame comes back before it is drawn.
    if (texture->getName() == 0) cache->qelReLoadTexture(texture);
}

void qelDynTextureMgr::pop(engine::Texture2D* texture) {
    auto it = m_nodes.find(texture);
    if (it == m_nodes.end()) return;
    it->second->release();
    m_nodes.erase(it);
}

void qelDynTextureMgr::popAll() {
    for (auto& [texture, node] : m_nodes)
        node->release();
    m_nodes.clear();
}

int qelDynTextureMgr::sortIDOf(const engine::Texture2D* texture) const {
    auto it = m_nodes.find(texture);
    return it == m_nodes.end() ? -1 : it->second->m_nSortID;
}

void qelDynTextureMgr::reAdjust() {
    std::vector<qelDynTextureNode*> nodes;
    nodes.reserve(m_nodes.size());
    for (auto& [texture, node] : m_nodes)
        nodes.push_back(node);
    // Highest id first, so the latest draws are counted against the budget before the rest.
    // Textures not drawn since the last call tie at 0 and keep the map's iteration order.
    std::stable_sort(nodes.begin(), nodes.end(), [](const qelDynTextureNode* a, const qelDynTextureNode* b) {
        return a->m_nSortID > b->m_nSortID;
    });
    engine::TextureCache* cache = engine::TextureCache::sharedTextureCache();
    long sum = 0;
    for (qelDynTextureNode* node : nodes) {
        // Unloaded textures count as well, so once the sum passes the budget every later undrawn
        // texture is unloaded. With a budget of 200 MiB, drawn textures of 150 and 100 both stay,
        // and an undrawn one of 10 goes because the sum is 260. Its node remains, so it can be
        // reloaded when it fits again.
        sum += textureBytes(node->m_pTexture);
        const bool drawnThisFrame = node->m_nSortID > 0;
        if (sum > m_lTextureMemorySize && !drawnThisFrame)
            cache->qelUnLoadTexture(node->m_pTexture);
        else
            cache->qelReLoadTexture(node->m_pTexture);
        node->m_nSortID = 0;
    }
    resetSortID();
}
