#pragma once

#include <cstddef>
#include <unordered_map>

namespace engine {
class Texture2D;
}
class qelDynTextureNode;

// The texture memory budget: textures report each draw (push); after every
// drawn frame reAdjust keeps the most recently drawn textures within the
// budget, releasing the GPU memory of the others and restoring those that
// fit again. Textures drawn in the current frame are never released, so a
// working set larger than the budget does not unload and reload every frame.
// Rendering thread only.
class qelDynTextureMgr {
public:
    static constexpr long kDefaultBudget = 209715200; // 200 MiB

    static qelDynTextureMgr* shared();

    // Marks a cached texture as drawn now (reloading it first when its GPU
    // memory was released); textures outside the cache are ignored.
    void push(engine::Texture2D* texture);
    void pop(engine::Texture2D* texture);
    void popAll();
    void reAdjust();

    long getTextureMemorySize() const { return m_lTextureMemorySize; }
    void setTextureMemorySize(long bytes) { m_lTextureMemorySize = bytes; }
    int getCurSortID() { return ++m_nSortID; }
    void resetSortID() { m_nSortID = 0; }

    // The texture's last sort id (-1 when it has no node).
    int sortIDOf(const engine::Texture2D* texture) const;
    size_t nodeCount() const { return m_nodes.size(); }
    // The texture's memory in bytes, from its pixel size and format.
    static long textureBytes(const engine::Texture2D* texture);

private:
    qelDynTextureMgr() = default;

    long m_lTextureMemorySize = kDefaultBudget;
    std::unordered_map<const engine::Texture2D*, qelDynTextureNode*> m_nodes;
    int m_nSortID = 0;
};
