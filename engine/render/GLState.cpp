/*
 * Filters state changes on their way to GL: a setter compares the request with a file-local copy
 * of what was last sent and returns early on a match. Setters first run the pending draws, which
 * must be made under the state that held before the change and may alter the copy themselves. The
 * copy holds only while no other code changes the same state directly.
 */
#include "engine/render/GLState.h"

#include "engine/render/GL.h"

namespace engine {

unsigned GLState::s_drawCount = 0;
void (*GLState::s_pendingDraws)() = nullptr;

namespace {

// ~0u: unknown, so the next call reaches GL.
constexpr unsigned kUnknown = ~0u;

struct Cache {
    unsigned program = kUnknown;
    unsigned activeUnit = kUnknown;
    unsigned textures[GLState::kMaxTextureUnits];
    unsigned blendSrc = kUnknown;
    unsigned blendDst = kUnknown;
    unsigned attribs = kUnknown;
    Cache() {
        for (auto& t : textures)
            t = kUnknown;
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

} // namespace

void GLState::useProgram(unsigned program) {
    flushPendingDraws();
    if (cache().program == program) return;
    cache().program = program;
    glUseProgram(program);
}

void GLState::deleteProgram(unsigned program) {
    flushPendingDraws();
    // GL may give a deleted name to a later program; a stale entry would then match it and skip
    // glUseProgram.
    if (cache().program == program) cache().program = kUnknown;
    glDeleteProgram(program);
}

void GLState::bindTexture2DN(unsigned unit, unsigned texture) {
    flushPendingDraws();
    // Units from kMaxTextureUnits up have no cache slot, so they go straight to GL. The active
    // unit becomes unknown, which makes the next cached bind select its own unit again.
    if (unit >= kMaxTextureUnits) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        cache().activeUnit = kUnknown;
        return;
    }
    // A match returns before the active unit is touched, so callers can't count on `unit` being
    // active afterwards.
    if (cache().textures[unit] == texture) return;
    cache().textures[unit] = texture;
    if (cache().activeUnit != unit) {
        cache().activeUnit = unit;
        glActiveTexture(GL_TEXTURE0 + unit);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLState::deleteTexture(unsigned texture) {
    flushPendingDraws();
    for (auto& t : cache().textures)
        if (t == texture) t = kUnknown;
    glDeleteTextures(1, &texture);
}

void GLState::blendFunc(unsigned src, unsigned dst) {
    flushPendingDraws();
    if (cache().blendSrc == src && cache().blendDst == dst) return;
    cache().blendSrc = src;
    cache().blendDst = dst;
    // ONE, ZERO yields the source unchanged, so blending is switched off instead.
    if (src == GL_ONE && dst == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(src, dst);
    }
}

void GLState::blendResetToCache() {
    flushPendingDraws();
    glBlendEquation(GL_FUNC_ADD);
    if (cache().blendSrc == kUnknown) return;
    if (cache().blendSrc == GL_ONE && cache().blendDst == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(cache().blendSrc, cache().blendDst);
    }
}

void GLState::enableVertexAttribs(unsigned flags) {
    flushPendingDraws();
    const unsigned old = cache().attribs;
    for (unsigned slot = 0; slot < 3; ++slot) {
        const unsigned bit = 1u << slot;
        const bool want = (flags & bit) != 0;
        // The unknown value has every bit set and would pass for all enabled, hence the separate
        // test. With old 7 and flags 1, slot 0 is skipped and slots 1 and 2 are disabled.
        if (old != kUnknown && ((old & bit) != 0) == want) continue;
        if (want)
            glEnableVertexAttribArray(slot);
        else
            glDisableVertexAttribArray(slot);
    }
    cache().attribs = flags;
}

void GLState::invalidateStateCache() {
    flushPendingDraws();
    cache() = Cache{};
}

} // namespace engine
