// 2,000 alpha-blended sprites of one texture at 1136x640 through the
// engine, against a plain GL ES 2.0 loop that draws the same quads in one
// call, in the same run and context: sprites in a batch node, and plain
// sprites under a node as scripts make them (each draws itself), both at
// 48x48 and at 4x4 pixels (where the engine's own work shows). Each frame
// moves every sprite, so every side rebuilds and uploads its quads; each
// frame ends with glFinish so that the time includes the drawing.
#include "bench/BenchGoals.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/render/EglContext.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/sprite/TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 1136, kHeight = 640;
constexpr int kSprites = 2000;
constexpr int kFrames = 60, kRounds = 5;
// placeOf, makeTexture and plainFrames all read this, so main sets it before making the texture
// and leaves it alone until that size has been measured.
int g_side = 48; // the side of the sprites being measured

// The centre of sprite i depends on its index and the frame alone, so the engine and the plain
// loop draw the same places. The modulo keeps the whole square on screen: at side 48, sprite 1 in
// frame 1 gets x = 40 % 1088 + 24 = 64, and the largest x is 1087 + 24 = 1111, with its right edge
// at 1135 of 1136.
Point placeOf(int i, int frame) {
    return Point(float((i * 37 + frame * 3) % (kWidth - g_side) + g_side / 2),
                 float((i * 53 + frame * 2) % (kHeight - g_side) + g_side / 2));
}

// Colours are stored already multiplied by alpha, which the blend function in plainFrames relies
// on. At side 48 alpha runs from 64 to 64 + 94 * 2 = 252; a side of 49 would reach 256 and wrap to
// 0 in the byte.
Texture2D* makeTexture() {
    std::vector<unsigned char> px(g_side * g_side * 4);
    for (int y = 0; y < g_side; ++y)
        for (int x = 0; x < g_side; ++x) {
            unsigned char* p = &px[(y * g_side + x) * 4];
            const unsigned char a = static_cast<unsigned char>(64 + (x + y) * 2);
            p[0] = static_cast<unsigned char>(a * 0.9);
            p[1] = static_cast<unsigned char>(a * (x / float(g_side)));
            p[2] = static_cast<unsigned char>(a * 0.3);
            p[3] = a;
        }
    Image image;
    image.initWithRawData(px.data(), g_side, g_side, 4, true);
    return TextureCache::sharedTextureCache()->addUIImage(&image, "bench/sprite" + std::to_string(g_side));
}

void beginFrame() {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Returns the mean seconds per frame, with the moving of the sprites included. The list must hold
// at least kSprites sprites, all of them children of the parent, because they are drawn through
// its visit.
double engineFrames(Node* parent, const std::vector<Sprite*>& sprites, int firstFrame) {
    const double start = Clock::current()->now();
    for (int f = 0; f < kFrames; ++f) {
        beginFrame();
        for (int i = 0; i < kSprites; ++i)
            sprites[i]->setPosition(placeOf(i, firstFrame + f));
        parent->visit();
        // What the director's present does: the sprites' last batch is drawn.
        GLState::flushPendingDraws();
        glFinish();
    }
    return (Clock::current()->now() - start) / kFrames;
}

// Buffers and indices are made before the clock starts, so only the work that recurs each frame is
// timed. The shader and the matrix come from the engine, which leaves the way the quads reach GL
// as the thing compared.
double plainFrames(Texture2D* texture, int firstFrame) {
    GLProgram* program = ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor);
    std::vector<V3F_C4B_T2F_Quad> quads(kSprites);
    std::vector<GLushort> indices(kSprites * 6);
    for (int i = 0; i < kSprites; ++i) {
        // Each sprite has four vertices, so the last one starts at 1999 * 4 = 7996. Indices of 16
        // bits end at 65535, which limits kSprites to 16384 before this cast wraps.
        const GLushort v = static_cast<GLushort>(i * 4);
        const GLushort idx[6] = {
            v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 2), GLushort(v + 1), GLushort(v + 3)};
        std::copy(idx, idx + 6, &indices[i * 6]);
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);
    const Color4B white{255, 255, 255, 255};
    const double start = Clock::current()->now();
    for (int f = 0; f < kFrames; ++f) {
        beginFrame();
        for (int i = 0; i < kSprites; ++i) {
            const Point p = placeOf(i, firstFrame + f);
            const float x1 = p.x - g_side / 2.f, y1 = p.y - g_side / 2.f, x2 = x1 + g_side, y2 = y1 + g_side;
            V3F_C4B_T2F_Quad& q = quads[i];
            // The texture's second coordinate runs against y: the projection has y = 0 at the
            // bottom, while the bottom corners take 1 and the top corners 0.
            q.bl = {{x1, y1, 0}, white, {0, 1}};
            q.br = {{x2, y1, 0}, white, {1, 1}};
            q.tl = {{x1, y2, 0}, white, {0, 0}};
            q.tr = {{x2, y2, 0}, white, {1, 0}};
        }
        glUseProgram(program->getProgram());
        const Mat4 mvp = MatrixStack::currentMVP();
        glUniformMatrix4fv(program->getStandardUniform(GLProgram::kUniformMVP), 1, GL_FALSE, mvp.m);
        glEnable(GL_BLEND);
        // The source counts in full because its colours already carry their alpha; a texel with
        // alpha 252 leaves 3/255 of what was there before.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, quads.size() * sizeof(V3F_C4B_T2F_Quad), quads.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        // With an array buffer bound, these pointers are byte offsets into it: the position's
        // three floats fill bytes 0 to 11, the four colour bytes 12 to 15, and the texture
        // coordinates start at 16.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
        glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    const double seconds = (Clock::current()->now() - start) / kFrames;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    // The raw calls above changed the program, texture, blending and buffers without going through
    // GLState, so its record must be dropped before the engine draws in the next round.
    GLState::invalidateStateCache();
    return seconds;
}

// The sprites of one texture under the parent, retained with it.
std::vector<Sprite*> fill(Node* parent, Texture2D* texture) {
    std::vector<Sprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithTexture(texture);
        parent->addChild(s);
        sprites.push_back(s);
    }
    // This keeps the parent, and through it the raw sprite pointers in the list, alive until
    // main's matching release.
    parent->retain();
    return sprites;
}

} // namespace

int main() {
    auto context = EglContext::createHeadless(kWidth, kHeight);
    if (!context) {
        std::printf("no headless GL ES 2.0 context\n");
        return 1;
    }
    ThreadAutoreleasePool pool;
    // One unit is one pixel, with the origin at the lower left. plainFrames reads the same matrix
    // back through currentMVP.
    MatrixStack::projection().ortho(0, kWidth, 0, kHeight, -1024, 1024);
    BenchGoals goals;
    struct Figure {
        int side;
        const char* batched;
        const char* unbatched;
        double batchedGoal, unbatchedGoal;
    };
    for (const Figure& figure : {Figure{48, "sprites", "sprites_unbatched", 1.25, 1.25},
                                 Figure{4, "sprites_4px", "sprites_unbatched_4px", 1.25, 1.25}}) {
        g_side = figure.side;
        Texture2D* texture = makeTexture();
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, kSprites);
        Node* plainParent = Node::create();
        const std::vector<Sprite*> batched = fill(batch, texture);
        const std::vector<Sprite*> unbatched = fill(plainParent, texture);
        double bestBatch = 1e9, bestUnbatched = 1e9, bestPlain = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            // All three calls of a round get the same first frame, so they draw the same
            // positions; round 2 covers frames 120 to 179 on each side.
            bestBatch = std::min(bestBatch, engineFrames(batch, batched, round * kFrames));
            bestUnbatched = std::min(bestUnbatched, engineFrames(plainParent, unbatched, round * kFrames));
            bestPlain = std::min(bestPlain, plainFrames(texture, round * kFrames));
        }
        batch->release();
        plainParent->release();
        std::printf(
            "%dx%d: engine batch node %.3f ms, engine plain sprites %.3f ms, plain GL ES 2.0 loop %.3f ms "
            "per frame\n",
            g_side, g_side, bestBatch * 1e3, bestUnbatched * 1e3, bestPlain * 1e3);
        goals.atMost(figure.batched, bestBatch / bestPlain, figure.batchedGoal);
        goals.atMost(figure.unbatched, bestUnbatched / bestPlain, figure.unbatchedGoal);
    }
    return goals.exitCode();
}
