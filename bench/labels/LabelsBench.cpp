// 500 bitmap-font labels whose numbers change every frame (as damage
// numbers do), laid out and drawn through the engine, against plain quads
// for the same glyphs in one draw call, in the same run and context. Both
// sides build their quads from the text every frame; each frame ends with
// glFinish so that the time includes the drawing.
#include "BitmapFontWriter.h"
#include "bench/BenchGoals.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/render/EglContext.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 1136, kHeight = 640;
// At five digits at most, 500 labels need up to 2,500 quads or 10,000 vertices, which 16-bit
// indices can address. Beyond 13,107 such labels they could not.
constexpr int kLabels = 500;
constexpr int kFrames = 60, kRounds = 5;

// Writes a font that holds only the ten digits, which is all that numberOf produces. Its line
// height of 14 is repeated as a literal in plainFrames, so the two must change together.
std::string writeFont() {
    fixtures::FontDescription font;
    font.lineHeight = 14;
    font.base = 12;
    for (char c = '0'; c <= '9'; ++c) {
        fixtures::FontGlyph g;
        g.id = static_cast<char32_t>(c);
        g.rows.assign(11, std::string(8, '#'));
        // Hollowing out a different row for each digit makes the glyphs distinct: '3' has its gap
        // in row 3. The rows used are 0 to 9 of 11.
        g.rows[static_cast<size_t>(c - '0')] = "#......#";
        font.glyphs.push_back(g);
    }
    const auto dir = std::filesystem::temp_directory_path() / "vek2_bench_labels";
    std::filesystem::create_directories(dir);
    const std::string fnt = (dir / "damage.fnt").string();
    std::string error;
    // A failed write is only reported here; main gives up when the font or its texture cannot be
    // loaded.
    if (!fixtures::writeBitmapFont(font, fnt, error)) std::printf("%s\n", error.c_str());
    return fnt;
}

std::string numberOf(int i, int frame) {
    // Label 1 shows 7919 in frame 0 and 8050 in frame 1. The step of 131 changes each label's text
    // in every frame, and the remainder keeps it to one to five digits.
    return std::to_string((i * 7919 + frame * 131) % 100000);
}

Point placeOf(int i) {
    // x runs from 20 to 1075 and y from 10 to 619, so each label starts inside the view. Label 30
    // lands at (554, 270).
    return Point(float(20 + (i * 53) % (kWidth - 80)), float(10 + (i * 29) % (kHeight - 30)));
}

void beginFrame() {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

double engineFrames(Node* root, const std::vector<BitmapFontLabel*>& labels, int firstFrame) {
    const double start = Clock::current()->now();
    for (int f = 0; f < kFrames; ++f) {
        beginFrame();
        FontAtlasCache::updataDirtyAtlas();
        for (int i = 0; i < kLabels; ++i)
            labels[size_t(i)]->setString(numberOf(i, firstFrame + f));
        root->visit();
        // GL calls may return before the work is done; waiting here puts the drawing of this frame
        // into this frame's time.
        glFinish();
    }
    return (Clock::current()->now() - start) / kFrames;
}

double plainFrames(BitmapFontConfiguration* config, Texture2D* texture, int firstFrame) {
    GLProgram* program = ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor);
    std::vector<V3F_C4B_T2F_Quad> quads;
    std::vector<GLushort> indices;
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    const Color4B white{255, 255, 255, 255};
    // The first buffer holds vertices, the second indices. They are created before the clock
    // starts and deleted after it stops.
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    const double start = Clock::current()->now();
    for (int f = 0; f < kFrames; ++f) {
        beginFrame();
        // Clearing keeps the capacity, so later frames seldom allocate.
        quads.clear();
        for (int i = 0; i < kLabels; ++i) {
            const std::string text = numberOf(i, firstFrame + f);
            const Point at = placeOf(i);
            float pen = at.x;
            for (char c : text) {
                // The pointer is used unchecked, which holds only while the font has a glyph for
                // every character of the text.
                const BitmapFontChar* g = config->charFor(static_cast<unsigned char>(c));
                // Font offsets count down from the top of the line while y grows upwards. For a
                // label at y 10, an offset of 2 and a height of 11 give y2 = 22 and y1 = 11.
                const float x1 = pen + float(g->xOffset), y2 = at.y + 14 - float(g->yOffset);
                const float x2 = x1 + float(g->width), y1 = y2 - float(g->height);
                const float u1 = float(g->x) / tw, u2 = float(g->x + g->width) / tw;
                const float v1 = float(g->y) / th, v2 = float(g->y + g->height) / th;
                V3F_C4B_T2F_Quad q;
                // Atlas rows count downwards, so the lower corners take the larger v.
                q.bl = {{x1, y1, 0}, white, {u1, v2}};
                q.br = {{x2, y1, 0}, white, {u2, v2}};
                q.tl = {{x1, y2, 0}, white, {u1, v1}};
                q.tr = {{x2, y2, 0}, white, {u2, v1}};
                quads.push_back(q);
                pen += float(g->xAdvance);
            }
        }
        // The indices depend only on the number of quads, so they are rebuilt and uploaded only
        // when a frame has more quads than any before. Quad 1 gets 4, 5, 6, 6, 5, 7; the two
        // triangles share the edge from 5 to 6.
        if (indices.size() < quads.size() * 6) {
            indices.resize(quads.size() * 6);
            for (size_t q = 0; q < quads.size(); ++q) {
                const auto v = static_cast<GLushort>(q * 4);
                const GLushort six[6] = {
                    v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 2), GLushort(v + 1), GLushort(v + 3)};
                std::copy(six, six + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)),
                         indices.data(), GL_STATIC_DRAW);
        }
        glUseProgram(program->getProgram());
        const Mat4 mvp = MatrixStack::currentMVP();
        glUniformMatrix4fv(program->getStandardUniform(GLProgram::kUniformMVP), 1, GL_FALSE, mvp.m);
        glEnable(GL_BLEND);
        // This blend function expects colours already multiplied by their alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(V3F_C4B_T2F_Quad)), quads.data(),
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        // With a vertex buffer bound, the pointer arguments are byte offsets into it: position at
        // 0, colour at 12, texture coordinates at 16. They must follow the layout of V3F_C4B_T2F.
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        // GL_TRUE scales the colour bytes from 0..255 to 0..1.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
        glDrawElements(GL_TRIANGLES, GLsizei(quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    const double seconds = (Clock::current()->now() - start) / kFrames;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    // The raw GL calls above went past GLState. Without this, the next engine round could trust
    // remembered bindings that no longer hold and skip a call it needs.
    GLState::invalidateStateCache();
    return seconds;
}

} // namespace

int main() {
    auto context = EglContext::createHeadless(kWidth, kHeight);
    if (!context) {
        BenchGoals goals;
        goals.fail("no headless GL ES 2.0 context");
        return goals.exitCode();
    }
    ThreadAutoreleasePool pool;
    // One unit is one pixel with the origin at the lower left. Both sides draw with this
    // projection, so it has to be set before the first round.
    MatrixStack::projection().ortho(0, kWidth, 0, kHeight, -1024, 1024);
    const std::string fnt = writeFont();
    BitmapFontConfiguration* config = BitmapFontCache::configurationFor(fnt);
    Texture2D* texture =
        config ? TextureCache::sharedTextureCache()->addImage(config->getAtlasName()) : nullptr;
    if (!texture) {
        BenchGoals goals;
        goals.fail("cannot load the bench font");
        return goals.exitCode();
    }
    Node* root = Node::create();
    // This reference keeps root, and through it the labels, alive over all rounds; the pointers in
    // labels must not be used after its release.
    root->retain();
    std::vector<BitmapFontLabel*> labels;
    for (int i = 0; i < kLabels; ++i) {
        BitmapFontLabel* label = BitmapFontLabel::create(numberOf(i, 0), fnt);
        // With the anchor in the corner, the position is where the text starts, as it is for the
        // pen in plainFrames.
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(placeOf(i));
        root->addChild(label);
        labels.push_back(label);
    }
    double bestEngine = 1e9, bestPlain = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        // Both sides get the same first frame and so the same texts; round 1 covers frames 60 to
        // 119.
        bestEngine = std::min(bestEngine, engineFrames(root, labels, round * kFrames));
        bestPlain = std::min(bestPlain, plainFrames(config, texture, round * kFrames));
    }
    root->release();
    std::printf("engine bitmap-font labels     %.3f ms per frame\n", bestEngine * 1e3);
    std::printf("plain quads in one draw call  %.3f ms per frame\n", bestPlain * 1e3);
    BenchGoals goals;
    // For example, 0.9 ms against 0.6 ms per frame gives 1.5, the most allowed.
    goals.atMost("labels", bestEngine / bestPlain, 1.5);
    return goals.exitCode();
}
