// The flash-blend program: its stage bookkeeping as the armature drawing
// uses it, and what it draws.
#include "GoldenImage.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/TextureCache.h"
#include "src/battle/units/qelShaderFlashBlendCommon.h"
#include "src/battle/units/qelShaderFlashBlendProgram.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Color4F;

namespace {

// The program and its settings are shared by the whole process, so each test starts from what the
// previous one left. Drawing tests go through drawSquare, which runs their stages, renders one
// textured square and returns a single pixel to compare.
class FlashBlendTest : public engine::test::GLContextTest {
protected:
    void SetUp() override {
        GLContextTest::SetUp();
        m_common = qelShaderFlashBlendCommon::sharedShaderFlashBlendCommon();
        m_program = m_common->getFlashBlendProgram();
        ASSERT_NE(m_program, nullptr);
        // OpenGL reports -1 for a uniform that the linked program does not have, and values set at
        // -1 are silently ignored.
        ASSERT_GE(m_program->getBlendUniformLocation(), 0);
    }
    void TearDown() override {
        // Sketch mode and its colour sit in the shared object and would otherwise carry over into
        // the next test.
        m_common->setSketch(false);
        m_common->setSketchColor(Color4F(1, 1, 1, 0));
        // Textures and shaders are OpenGL objects, so they are given up while the context still
        // exists; the base class ends it afterwards.
        engine::TextureCache::purgeSharedTextureCache();
        engine::ShaderCache::purgeSharedShaderCache();
        GLContextTest::TearDown();
    }
    // An opaque 16x16 square of (200, 100, 50) drawn with the program
    // after `stages` set its colour; answers the pixel at its centre.
    template <class Stages> unsigned drawSquare(Stages&& stages) {
        std::vector<unsigned char> px(16 * 16 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = 200;
            px[i + 1] = 100;
            px[i + 2] = 50;
            px[i + 3] = 255;
        }
        engine::Image image;
        image.initWithRawData(px.data(), 16, 16, 4);
        // Repeated calls use the same key. That is fine because the pixels never differ, so a
        // texture already in the cache looks the same.
        engine::Texture2D* texture = engine::TextureCache::sharedTextureCache()->addUIImage(&image, "square");
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(64, 64);
        sprite->setShaderProgram(m_common->getProgram());
        beginFrame();
        // The stages have to be set before the visit, which draws with whatever the program holds
        // at that moment.
        stages();
        sprite->visit();
        m_context->present();
        return engine::test::pixelAt(m_context->readPixels(), 64, 64);
    }
    // Packs red, green and blue into the upper three bytes and leaves the lowest at zero. Adding
    // 0.5 before the cut rounds to the nearest step, so 200 / 255 comes back as 200.
    static unsigned rgb(float r, float g, float b) {
        auto c = [](float v) { return static_cast<unsigned>(v * 255 + 0.5f); };
        return (c(r) << 24) | (c(g) << 16) | (c(b) << 8);
    }
    // Starts at bit 8 and so leaves out the lowest byte, which rgb() does not fill. The margin of
    // 2 absorbs rounding to 8 bits along the way.
    static void expectNear(unsigned pixel, unsigned expected, const char* what) {
        for (int shift = 8; shift <= 24; shift += 8) {
            const int got = (pixel >> shift) & 0xFF, want = (expected >> shift) & 0xFF;
            EXPECT_NEAR(got, want, 2) << what << " channel at bit " << shift;
        }
    }

    engine::ThreadAutoreleasePool m_pool;
    qelShaderFlashBlendCommon* m_common = nullptr;
    qelShaderFlashBlendProgram* m_program = nullptr;
};

TEST_F(FlashBlendTest, StagesFillTwoPairsAndFlagPassThroughAndTheSecondStage) {
    const Color4F one(1, 1, 1, 1), zero(0, 0, 0, 0), half(0.5f, 0.5f, 0.5f, 1), lift(0.1f, 0, 0, 0);
    // The rows build on each other, because the program keeps its pairs until a reset. The count
    // goes up by two for each pair, one for the multiplier and one for the offset, hence 2 and 4.
    // Differences of 0.00005 from identity still set the pass-through flag.
    const struct {
        const char* what;
        Color4F multiplier, offset;
        bool reset;
        int pairs;
        float passThrough, secondStage;
    } steps[] = {
        {"identity first pair", one, zero, true, 2, 1, 0},
        {"second pair keeps the flag", half, lift, false, 4, 1, 1},
        {"a third pair is ignored", zero, one, false, 4, 1, 1},
        {"a new first pair", half, zero, true, 2, 0, 0},
        {"near identity counts as identity", Color4F(1.00005f, 1, 1, 1), Color4F(0, 0.00005f, 0, 0), true, 2,
         1, 0},
    };
    for (const auto& s : steps) {
        m_program->blendSet(s.multiplier, s.offset, s.reset);
        const float* p = m_program->getBlendProperty();
        EXPECT_EQ(m_program->getPairCount(), s.pairs) << s.what;
        EXPECT_FLOAT_EQ(p[16], s.passThrough) << s.what;
        EXPECT_FLOAT_EQ(p[17], s.secondStage) << s.what;
    }
    // The ignored third pair left the second one in place.
    m_program->blendSet(one, zero, true);
    m_program->blendSet(half, lift, false);
    m_program->blendSet(zero, one, false);
    EXPECT_FLOAT_EQ(m_program->getBlendProperty()[8], 0.5f);
    EXPECT_FLOAT_EQ(m_program->getBlendProperty()[12], 0.1f);
}

TEST_F(FlashBlendTest, DrawsStagesAsTheEffectDescribes) {
    const float r = 200 / 255.0f, g = 100 / 255.0f, b = 50 / 255.0f;
    // Pass-through whatever the second pair holds.
    expectNear(drawSquare([&] {
                   m_common->blendSet(Color4F(1, 1, 1, 1), Color4F(0, 0, 0, 0), true);
                   m_common->blendSet(Color4F(0, 0, 0, 1), Color4F(0, 0, 0, 0), false);
               }),
               rgb(r, g, b), "pass-through");
    // The overlay at opacity 50 over white: colour x k + (1 - k).
    const float k = 50 / 255.0f;
    // For red, 200 x 50 / 255 is about 39, and the white share adds 205, giving 244.
    expectNear(
        drawSquare([&] { m_common->blendSet(Color4F(k, k, k, 1), Color4F(1 - k, 1 - k, 1 - k, 0), true); }),
        rgb(r * k + 1 - k, g * k + 1 - k, b * k + 1 - k), "overlay");
    // The second stage multiplies every channel by its own multiplier.
    expectNear(drawSquare([&] {
                   m_common->blendSet(Color4F(1, 1, 1, 1), Color4F(0.1f, 0, 0, 0), true);
                   m_common->blendSet(Color4F(1, 0, 0.5f, 1), Color4F(0, 0, 0, 0), false);
               }),
               rgb(r + 0.1f, 0, b * 0.5f), "second stage");
}

TEST_F(FlashBlendTest, SketchModeDrawsSilhouettesInTheSketchColour) {
    m_common->setSketch(true);
    // With the default sketch colour a set colour still draws the white
    // silhouette that a reset draws, instead of discarding every pixel.
    expectNear(drawSquare([&] { m_common->blendReset(); }), rgb(1, 1, 1), "reset");
    expectNear(
        drawSquare([&] { m_common->blendSet(Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0, 0, 0, 0), true); }),
        rgb(1, 1, 1), "set");
    // The multiplier is the same as in the call before, so the change from white to red comes from
    // the sketch colour alone.
    m_common->setSketchColor(Color4F(1, 0, 0, 1));
    expectNear(
        drawSquare([&] { m_common->blendSet(Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0, 0, 0, 0), true); }),
        rgb(1, 0, 0), "red sketch");
}

TEST_F(FlashBlendTest, TheProgramSurvivesAPurgedShaderCacheAndAReload) {
    // Fetched so that a program exists before the purge. The pointer may be stale afterwards, and
    // it is not compared with the new one because a new object can receive the same address.
    engine::GLProgram* before = m_common->getProgram();
    engine::ShaderCache::purgeSharedShaderCache();
    engine::GLProgram* after = m_common->getProgram();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(engine::ShaderCache::sharedShaderCache()->programForKey(qelShaderFlashBlendCommon::kProgramKey),
              after);
    (void)before;
    // Linking a program again can move its uniforms, so the location is asked for anew and a draw
    // confirms that the values still arrive.
    engine::ShaderCache::sharedShaderCache()->reloadDefaultShaders();
    EXPECT_GE(m_common->getFlashBlendProgram()->getBlendUniformLocation(), 0);
    expectNear(drawSquare([&] { m_common->blendReset(); }), rgb(200 / 255.0f, 100 / 255.0f, 50 / 255.0f),
               "reloaded");
}

} // namespace
