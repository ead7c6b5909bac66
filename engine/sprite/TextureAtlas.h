#pragma once

#include "engine/base/Color.h"
#include "engine/base/Object.h"

#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Quads of one texture drawn in one call. The caller selects the program
// and its uniforms; the atlas binds its texture and buffers and draws.
class TextureAtlas : public Object {
public:
    static TextureAtlas* create(Texture2D* texture, size_t capacity);
    static TextureAtlas* create(const std::string& file, size_t capacity);

    TextureAtlas() = default;
    ~TextureAtlas() override;
    bool initWithTexture(Texture2D* texture, size_t capacity);
    bool initWithFile(const std::string& file, size_t capacity);

    Texture2D* getTexture() const { return m_pTexture; }
    void setTexture(Texture2D* texture);
    size_t getTotalQuads() const { return m_quads.size(); }
    size_t getCapacity() const { return m_capacity; }
    const V3F_C4B_T2F_Quad* getQuads() const { return m_quads.data(); }
    V3F_C4B_T2F_Quad* getQuads() {
        m_dirty = true;
        return m_quads.data();
    }

    // Replaces quad `index`; an index at the end appends (within capacity).
    void updateQuad(const V3F_C4B_T2F_Quad& quad, size_t index);
    // Inserts before `index`, growing the capacity when full.
    void insertQuad(const V3F_C4B_T2F_Quad& quad, size_t index);
    void removeQuadAtIndex(size_t index);
    void removeQuadsAtIndex(size_t index, size_t count);
    void removeAllQuads();
    // False when the new capacity is smaller than the quads held.
    bool resizeCapacity(size_t capacity);
    void drawQuads() { drawNumberOfQuads(m_quads.size(), 0); }
    void drawNumberOfQuads(size_t count, size_t start = 0);

private:
    void uploadIfDirty();

    Texture2D* m_pTexture = nullptr;
    std::vector<V3F_C4B_T2F_Quad> m_quads;
    size_t m_capacity = 0;
    unsigned m_vbo[2] = {0, 0};
    size_t m_indexCapacity = 0;
    bool m_dirty = true;
};

} // namespace engine
