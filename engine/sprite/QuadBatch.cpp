/*
 * Gathers transformed quads in one static list so that a run with the same state reaches GL
 * together. add moves a quad to eye space, culls it if it can, flushes the list when program,
 * texture, blend or projection differ, then queues it and registers flushPending with GLState,
 * which calls back to draw what waits.
 */
#include "engine/sprite/QuadBatch.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/NodeDraw.h"
#include "engine/sprite/QuadDraw.h"
#include "engine/sprite/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// program and texture are plain pointers with no reference taken, so both must outlive the queued
// quads.
struct Pending {
    std::vector<V3F_C4B_T2F_Quad> quads;
    GLProgram* program = nullptr;
    Texture2D* texture = nullptr;
    BlendFunc blend{};
    Mat4 projection;
};

Pending& pending() {
    static Pending p;
    return p;
}

// A model-view that keeps x and y in their plane and w at 1 (what node
// transforms make); others (a grid's perspective) are not batched.
bool isPlanar(const Mat4& m) {
    // Storage is by columns, so these four are the bottom row; 0 0 0 1 there leaves w at 1.
    return m.m[3] == 0 && m.m[7] == 0 && m.m[11] == 0 && m.m[15] == 1;
}

void flushPending() {
    Pending& p = pending();
    if (p.quads.empty()) return;
    // The draw below goes through GLState, which would call back here.
    std::vector<V3F_C4B_T2F_Quad> quads;
    // With the list emptied first, a nested call returns at the check above and draws nothing
    // twice.
    quads.swap(p.quads);
    NodeDraw::useProgram(p.program, p.blend);
    // The quads are in eye space: the projection alone places them.
    p.program->setUniformLocationWithMatrix4fv(p.program->getStandardUniform(GLProgram::kUniformMVP),
                                               p.projection.m, 1);
    drawTextureQuads(p.texture, quads.data(), quads.size());
    quads.clear();
    p.quads.swap(quads); // keep the storage
}

} // namespace

QuadBatch::Result QuadBatch::add(const V3F_C4B_T2F_Quad& quad, GLProgram* program, Texture2D* texture,
                                 const BlendFunc& blend) {
    const Mat4& mv = MatrixStack::modelView().top();
    if (!isPlanar(mv)) return kDrawItYourself;
    V3F_C4B_T2F_Quad eye = quad;
    for (V3F_C4B_T2F* v : {&eye.bl, &eye.br, &eye.tl, &eye.tr}) {
        // Copied because x is overwritten before y and z are worked out from the old values.
        const Vertex3F p = v->vertices;
        v->vertices.x = mv.m[0] * p.x + mv.m[4] * p.y + mv.m[8] * p.z + mv.m[12];
        v->vertices.y = mv.m[1] * p.x + mv.m[5] * p.y + mv.m[9] * p.z + mv.m[13];
        v->vertices.z = mv.m[2] * p.x + mv.m[6] * p.y + mv.m[10] * p.z + mv.m[14];
    }
    // Culling, in clip space (an orthographic projection only).
    const Mat4& pr = MatrixStack::projection().top();
    if (isPlanar(pr)) {
        // The start values lie just outside the -1 to 1 view. Corners from 1.5 to 3 leave minX at
        // 1.5, so the quad is culled; corners from -3 to 3 keep it.
        float minX = 2, maxX = -2, minY = 2, maxY = -2;
        for (const V3F_C4B_T2F* v : {&eye.bl, &eye.br, &eye.tl, &eye.tr}) {
            const Vertex3F& p = v->vertices;
            const float x = pr.m[0] * p.x + pr.m[4] * p.y + pr.m[8] * p.z + pr.m[12];
            const float y = pr.m[1] * p.x + pr.m[5] * p.y + pr.m[9] * p.z + pr.m[13];
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        if (maxX < -1 || minX > 1 || maxY < -1 || minY > 1) return kCulled;
    }
    Pending& p = pending();
    const bool same = !p.quads.empty() && p.program == program && p.texture == texture &&
                      p.blend.src == blend.src && p.blend.dst == blend.dst &&
                      std::memcmp(p.projection.m, pr.m, sizeof pr.m) == 0;
    if (!same) {
        // Waiting quads must be drawn before the state they rely on is replaced below.
        GLState::flushPendingDraws();
        p.program = program;
        p.texture = texture;
        p.blend = blend;
        p.projection = pr;
    }
    p.quads.push_back(eye);
    GLState::setPendingDraws(flushPending);
    return kQueued;
}

void QuadBatch::flush() {
    GLState::flushPendingDraws();
}

unsigned QuadBatch::pendingQuads() {
    return static_cast<unsigned>(pending().quads.size());
}

} // namespace engine
