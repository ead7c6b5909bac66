// 2,000 alpha-blended 48x48 sprites of one texture at 1136x640 through the
// engine (sprites in a batch node), against a plain GL ES 2.0 loop that
// draws the same quads in one call, in the same run and context. Each frame
// moves every sprite, so both sides rebuild and upload their quads; each
// frame ends with glFinish so that the time includes the drawing.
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
constexpr int kSprites = 2000, kSide = 48;
constexpr int kFrames = 60, kRounds = 5;

Point placeOf(int i, int frame) {
    return Point(float((i * 37 + frame * 3) % (kWidth - kSide) + kSide / 2),
                 float((i * 53 + frame * 2) % (kHeight - kSide) + kSide / 2));
}

Texture2D* makeTexture() {
    std::vector<unsigned char> px(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            unsigned char* p = &px[(y * kSide + x) * 4];
            const unsigned char a = static_cast<unsigned char>(64 + (x + y) * 2);
            p[0] = static_cast<unsigned char>(a * 0.9);
            p[1] = static_cast<unsigned char>(a * (x / float(kSide)));
            p[2] = static_cast<unsigned char>(a * 0.3);
            p[3] = a;
        }
    Image image;
    image.initWithRawData(px.data(), kSide, kSide, 4, true);
    return TextureCache::sharedTextureCache()->addUIImage(&image, "bench/sprite48");
}

void beginFrame() {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

double engineFrames(SpriteBatchNode* batch, const std::vector<Sprite*>& sprites, int firstFrame) {
    const double start = Clock::current()->now();
    for (int f = 0; f < kFrames; ++f) {
        beginFrame();
        for (int i = 0; i < kSprites; ++i)
            sprites[i]->setPosition(placeOf(i, firstFrame + f));
        batch->visit();
        glFinish();
    }
    return (Clock::current()->now() - start) / kFrames;
}

double plainFrames(Texture2D* texture, int firstFrame) {
    GLProgram* program = ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor);
    std::vector<V3F_C4B_T2F_Quad> quads(kSprites);
    std::vector<GLushort> indices(kSprites * 6);
    for (int i = 0; i < kSprites; ++i) {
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
            const float x1 = p.x - kSide / 2.f, y1 = p.y - kSide / 2.f, x2 = x1 + kSide, y2 = y1 + kSide;
            V3F_C4B_T2F_Quad& q = quads[i];
            q.bl = {{x1, y1, 0}, white, {0, 1}};
            q.br = {{x2, y1, 0}, white, {1, 1}};
            q.tl = {{x1, y2, 0}, white, {0, 0}};
            q.tr = {{x2, y2, 0}, white, {1, 0}};
        }
        glUseProgram(program->getProgram());
        const Mat4 mvp = MatrixStack::currentMVP();
        glUniformMatrix4fv(program->getStandardUniform(GLProgram::kUniformMVP), 1, GL_FALSE, mvp.m);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, quads.size() * sizeof(V3F_C4B_T2F_Quad), quads.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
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
    GLState::invalidateStateCache();
    return seconds;
}

} // namespace

int main() {
    auto context = EglContext::createHeadless(kWidth, kHeight);
    if (!context) {
        std::printf("no headless GL ES 2.0 context\n");
        return 1;
    }
    ThreadAutoreleasePool pool;
    MatrixStack::projection().ortho(0, kWidth, 0, kHeight, -1024, 1024);
    Texture2D* texture = makeTexture();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, kSprites);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithTexture(texture);
        batch->addChild(s);
        sprites.push_back(s);
    }
    batch->retain();
    double bestEngine = 1e9, bestPlain = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        bestEngine = std::min(bestEngine, engineFrames(batch, sprites, round * kFrames));
        bestPlain = std::min(bestPlain, plainFrames(texture, round * kFrames));
    }
    batch->release();
    std::printf("engine sprites (batch node)  %.3f ms per frame\n", bestEngine * 1e3);
    std::printf("plain GL ES 2.0 loop         %.3f ms per frame\n", bestPlain * 1e3);
    const double ratio = bestEngine / bestPlain;
    std::printf("ratio sprites %.3f goal <= 1.25\n", ratio);
    return ratio <= 1.25 ? 0 : 1;
}
