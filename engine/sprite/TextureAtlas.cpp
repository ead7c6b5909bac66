/*
 * Keeps a CPU-side array of quads and draws it as indexed triangles from two GL buffers, vertices
 * in the first and indices in the second. Edits change only the array and set m_dirty; the next
 * draw uploads the whole array once, however many edits came before it. The index pattern is the
 * same for every quad, so it is rebuilt only when more quads need indices than before. The atlas
 * holds a reference to its texture.
 */
#include "engine/sprite/TextureAtlas.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"
#include "engine/sprite/TextureHooks.h"

#include <cstddef>

namespace engine {

namespace {
// Indices are 16-bit: at most this many quads in one draw.
constexpr size_t kMaxQuadsPerDraw = 65536 / 4;
} // namespace

// The result is autoreleased, so a caller that keeps it must retain it; a failed init deletes the
// object and gives null.
TextureAtlas* TextureAtlas::create(Texture2D* texture, size_t capacity) {
    auto* a = new TextureAtlas();
    if (!a->initWithTexture(texture, capacity)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

TextureAtlas* TextureAtlas::create(const std::string& file, size_t capacity) {
    auto* a = new TextureAtlas();
    if (!a->initWithFile(file, capacity)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

// Both buffer names are generated by one call, so testing the first covers the pair.
TextureAtlas::~TextureAtlas() {
    if (m_vbo[0]) glDeleteBuffers(2, m_vbo);
    if (m_pTexture) m_pTexture->release();
}

bool TextureAtlas::initWithTexture(Texture2D* texture, size_t capacity) {
    setTexture(texture);
    m_capacity = capacity;
    m_quads.reserve(capacity);
    return true;
}

bool TextureAtlas::initWithFile(const std::string& file, size_t capacity) {
    Texture2D* t = TextureCache::sharedTextureCache()->addImage(file);
    if (!t) {
        log("TextureAtlas: cannot load the texture %s", file.c_str());
        return false;
    }
    return initWithTexture(t, capacity);
}

void TextureAtlas::setTexture(Texture2D* texture) {
    // Retaining before releasing keeps the texture alive when the one already held is set again.
    if (texture) texture->retain();
    if (m_pTexture) m_pTexture->release();
    m_pTexture = texture;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad& quad, size_t index) {
    if (index < m_quads.size()) {
        // Index equal to the size appends, but unlike insertQuad this never grows the capacity: a
        // full atlas logs and ignores the quad.
        m_quads[index] = quad;
    } else if (index == m_quads.size() && index < m_capacity) {
        m_quads.push_back(quad);
    } else {
        log("TextureAtlas: updateQuad index %zu out of range", index);
        return;
    }
    m_dirty = true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad& quad, size_t index) {
    if (index > m_quads.size()) {
        log("TextureAtlas: insertQuad index %zu out of range", index);
        return;
    }
    // The + 1 makes growth certain even for tiny capacities: 0 becomes 1, 1 becomes 2, 30 becomes
    // 41.
    if (m_quads.size() >= m_capacity) resizeCapacity(m_capacity * 4 / 3 + 1);
    m_quads.insert(m_quads.begin() + static_cast<std::ptrdiff_t>(index), quad);
    m_dirty = true;
}

void TextureAtlas::removeQuadAtIndex(size_t index) {
    removeQuadsAtIndex(index, 1);
}

void TextureAtlas::removeQuadsAtIndex(size_t index, size_t count) {
    // Comparing count with the quads left after index avoids the sum index + count, which could
    // wrap round for a huge count.
    if (index >= m_quads.size() || count > m_quads.size() - index) {
        log("TextureAtlas: remove of %zu quads at %zu out of range", count, index);
        return;
    }
    auto first = m_quads.begin() + static_cast<std::ptrdiff_t>(index);
    m_quads.erase(first, first + static_cast<std::ptrdiff_t>(count));
    m_dirty = true;
}

void TextureAtlas::removeAllQuads() {
    m_quads.clear();
    m_dirty = true;
}

bool TextureAtlas::resizeCapacity(size_t capacity) {
    if (capacity < m_quads.size()) return false;
    m_capacity = capacity;
    m_quads.reserve(capacity);
    m_dirty = true;
    return true;
}

// Leaves both buffers bound, which drawNumberOfQuads relies on for its attribute offsets and its
// null index pointer.
void TextureAtlas::uploadIfDirty() {
    if (!m_vbo[0]) glGenBuffers(2, m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_vbo[1]);
    // Sized by capacity rather than by the quads held, so filling the atlas up does not rebuild
    // the indices each time. More than kMaxQuadsPerDraw is never needed, since each batch starts
    // again at index 0.
    const size_t wanted = std::min(std::max(m_capacity, m_quads.size()), kMaxQuadsPerDraw);
    if (m_indexCapacity < wanted) {
        std::vector<GLushort> indices(wanted * 6);
        for (size_t i = 0; i < wanted; ++i) {
            // The largest i is 16383, giving v = 65532 and a last corner of 65535, the highest
            // 16-bit index.
            const auto v = static_cast<GLushort>(i * 4);
            // tl, bl, tr and tr, bl, br
            GLushort* p = &indices[i * 6];
            p[0] = v;
            p[1] = v + 1;
            p[2] = v + 2;
            p[3] = v + 2;
            p[4] = v + 1;
            p[5] = v + 3;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(),
                     GL_STATIC_DRAW);
        m_indexCapacity = wanted;
    }
    if (m_dirty) {
        glBufferData(GL_ARRAY_BUFFER, m_quads.size() * sizeof(V3F_C4B_T2F_Quad), m_quads.data(),
                     GL_DYNAMIC_DRAW);
        m_dirty = false;
    }
}

void TextureAtlas::drawNumberOfQuads(size_t count, size_t start) {
    if (start >= m_quads.size() || count == 0) return;
    count = std::min(count, m_quads.size() - start);
    // Reported before the name is read, so if the hook changes the texture's GL name, the new one
    // is bound.
    TextureHooks::reportUsed(m_pTexture);
    GLState::bindTexture2D(m_pTexture ? m_pTexture->getName() : 0);
    uploadIfDirty();
    GLState::enableVertexAttribs(kVertexAttribFlagPosColorTex);
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    while (count > 0) {
        const size_t n = std::min(count, kMaxQuadsPerDraw);
        // Moving the attribute pointers to the batch's first quad lets the same indices serve
        // every batch: 20000 quads draw as 16384 from quad 0, then 3616 from quad 16384.
        const size_t base = start * sizeof(V3F_C4B_T2F_Quad);
        glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, vertices)));
        glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, colors)));
        glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, texCoords)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        GLState::incrementDrawCount();
        start += n;
        count -= n;
    }
    // With a buffer left bound, later code passing client memory addresses would have them read as
    // buffer offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ENGINE_CHECK_GL_ERROR();
}

} // namespace engine
