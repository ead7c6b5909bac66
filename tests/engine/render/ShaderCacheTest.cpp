/*
 * Checks the shared shader cache against a real GL context: which uniforms the standard programs
 * expose, how added programs and reload hooks behave, how a compile error is reported and whether
 * a built-in program draws in the right place. Each test fetches programs by key from the one
 * shared cache, which is purged afterwards so that no program outlives the context it was linked
 * in.
 */
#include "GoldenImage.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/ShaderCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class ShaderCacheTest : public test::GLContextTest {
protected:
    void TearDown() override {
        // The purge has to precede the base TearDown, because deleting GL programs needs their
        // context.
        ShaderCache::purgeSharedShaderCache();
        test::GLContextTest::TearDown();
    }
};

TEST_F(ShaderCacheTest, StandardProgramsLinkWithTheirUniforms) {
    struct Case {
        const char* key;
        bool sampler, color, alpha;
    };
    const Case cases[] = {
        {kShaderPositionTextureColor, true, false, false},
        {kShaderPositionTextureColorAlphaTest, true, false, true},
        {kShaderPositionColor, false, false, false},
        {kShaderPositionTexture, true, false, false},
        {kShaderPositionUColor, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GLProgram* p = ShaderCache::sharedShaderCache()->programForKey(c.key);
        ASSERT_NE(p, nullptr);
        EXPECT_NE(p->getProgram(), 0u);
        // GL reports a missing uniform as -1 and 0 is a valid location, so presence is tested with
        // >= 0.
        EXPECT_GE(p->getStandardUniform(GLProgram::kUniformMVP), 0);
        EXPECT_EQ(p->getStandardUniform(GLProgram::kUniformSampler) >= 0, c.sampler);
        EXPECT_EQ(p->getStandardUniform(GLProgram::kUniformColor) >= 0, c.color);
        EXPECT_EQ(p->getStandardUniform(GLProgram::kUniformAlphaValue) >= 0, c.alpha);
    }
    EXPECT_EQ(ShaderCache::sharedShaderCache()->programForKey("NoSuchProgram"), nullptr);
}

TEST_F(ShaderCacheTest, ProgramsOfTheSystemKeepTheirKeyAndReloadHooksRunInOrder) {
    ShaderCache* cache = ShaderCache::sharedShaderCache();
    GLProgram* custom = GLProgram::createWithSources(
        "attribute vec4 a_position; uniform mat4 u_mvp; void main() { gl_Position = u_mvp * a_position; }",
        "void main() { gl_FragColor = vec4(1.0); }");
    ASSERT_NE(custom, nullptr);
    cache->addProgram(custom, "SystemProgram");
    EXPECT_EQ(custom->retainCount(), 2u); // autoreleased + cache
    EXPECT_EQ(cache->programForKey("SystemProgram"), custom);

    std::vector<std::string> calls;
    // The keys are registered against their alphabetical order, so a cache that ran its hooks
    // sorted by key would call "other" first and fail. The custom hook has no key and has to run
    // after the keyed ones.
    cache->setReloadFunction("SystemProgram", [&] { calls.push_back("system"); });
    cache->setReloadFunction("Other", [&] { calls.push_back("other"); });
    cache->setCustomReloadFunction([&] { calls.push_back("custom"); });
    GLProgram* before = cache->programForKey(kShaderPositionColor);
    cache->reloadDefaultShaders();
    EXPECT_EQ((std::vector<std::string>{"system", "other", "custom"}), calls);
    // Standard programs are rebuilt in place, so holders keep valid pointers.
    EXPECT_EQ(cache->programForKey(kShaderPositionColor), before);
    EXPECT_NE(before->getProgram(), 0u);
}

TEST_F(ShaderCacheTest, BadSourceFailsWithTheCompilerLog) {
    std::vector<std::string> lines;
    LogHook old = setLogHook([&](const char* text) { lines.emplace_back(text); });
    GLProgram* p = GLProgram::createWithSources("this is not glsl", "void main() {}");
    // The hook refers to the local vector, so the old one goes back before any check can leave the
    // test.
    setLogHook(old);
    EXPECT_EQ(p, nullptr);
    bool logged = false;
    for (const auto& l : lines)
        logged = logged || l.find("cannot compile the vertex shader") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ShaderCacheTest, PositionColorDrawsInDesignCoordinates) {
    GLProgram* p = ShaderCache::sharedShaderCache()->programForKey(kShaderPositionColor);
    ASSERT_NE(p, nullptr);
    // The shift has to be on the stack before setUniformsForBuiltins, which hands the current
    // matrices to the program.
    MatrixStack::modelView().multiply(Mat4::translation(64, 0, 0));
    p->use();
    p->setUniformsForBuiltins();
    // Four corners in strip order, lower pair then upper pair, so two triangles cover the 32x32
    // square.
    const float pos[] = {0, 0, 32, 0, 0, 32, 32, 32};
    const unsigned char col[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    GLState::enableVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagColor);
    // These are client-side arrays: GL reads pos and col only at the draw call, so both must stay
    // alive until then. A stride of 0 means tightly packed.
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, pos);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, col);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    FramePixels frame = m_context->readPixels();
    // Drawn at x 64..96, y 0..32 from the bottom: rows 96..127 from the top.
    EXPECT_EQ(test::pixelAt(frame, 80, 112), 0x00FF00FFu);
    // x = 40 would be empty even without the shift, but x = 80 above is green only because 0..32
    // moved to 64..96.
    EXPECT_EQ(test::pixelAt(frame, 40, 112), 0x000000FFu);
    // Row 80 from the top lies above the square, whose top edge is at row 96.
    EXPECT_EQ(test::pixelAt(frame, 80, 80), 0x000000FFu);
}

} // namespace
} // namespace engine
