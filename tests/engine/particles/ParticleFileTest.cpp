// Particle systems loaded from plists written by the fixture writer: the
// keys, the texture (a file beside the plist, embedded, or the default),
// refused files and a golden picture. VEK2_UPDATE_GOLDEN=1 rewrites the
// picture under tests/engine/particles/golden/ (look at it before
// committing).
#include "GoldenImage.h"
#include "ParticleFixture.h"
#include "SheetFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"
#include "engine/sprite/TextureHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace engine {
namespace {

// Runs each test with a GL context, a temporary folder, a fixed random seed and its own texture
// hooks. Tests write plists through write(), load them with ParticleSystem::create and inspect the
// result.
class ParticleFileTest : public test::GLContextTest {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        m_dir = test::makeTempDir("particles");
        // Emission draws random numbers, so the golden picture can only be repeated from a fixed
        // seed.
        Random::seed(42);
    }
    void TearDown() override {
        // The hooks are shared by all tests and their lambdas capture this fixture or a test's
        // locals, so they are cleared before the next test could call them.
        TextureHooks::get().defaultTexture = nullptr;
        TextureHooks::get().textureUsed = nullptr;
        // Gives up the reference that installDefaultTexture took with new. Tests that never called
        // it leave the pointer null.
        if (m_default) m_default->release();
        // The cached textures and shaders belong to the GL context, so both caches are emptied
        // before the base class takes the context down.
        TextureCache::purgeSharedTextureCache();
        ShaderCache::purgeSharedShaderCache();
        test::GLContextTest::TearDown();
    }
    // Writes `name` under the test folder from a description; answers its path.
    std::string write(const std::string& name, const std::string& description) {
        const std::string path = m_dir + "/" + name;
        // The name may hold a folder, as in fx/spark.plist, and the plist writer creates no
        // folders itself.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failed
        // write the path is still answered and the test goes on.
        EXPECT_TRUE(test::writeParticlePlist(path, description)) << description;
        return path;
    }
    // A 1x1 texture the hooks hand out for pictures that cannot be loaded.
    Texture2D* installDefaultTexture() {
        const unsigned char magenta[4] = {255, 0, 255, 255};
        auto* image = new Image();
        image->initWithRawData(magenta, 1, 1, 4);
        m_default = new Texture2D();
        m_default->initWithImage(image);
        // Only the image's reference is dropped here; the texture's stays in m_default until
        // TearDown.
        image->release();
        // The hook hands out a borrowed pointer and reads m_default at each call, so it must not
        // outlive this fixture.
        TextureHooks::get().defaultTexture = [this] { return m_default; };
        return m_default;
    }

    // Lets the tests use what create() answers through plain pointers, without a release of their
    // own.
    ThreadAutoreleasePool m_pool;
    std::string m_dir;
    Texture2D* m_default = nullptr;
};

// One plist names the keys for both emitter modes at once, so the gravity values must be read even
// though emitterType=1 selects the radius mode.
TEST_F(ParticleFileTest, ReadsEveryKeyOfTheFile) {
    const std::string plist =
        write("all.plist",
              "maxParticles=40 duration=2.5 emitterType=1 sourcePosition={3,4} sourcePositionVariance={5,6} "
              "angle=30 angleVariance=7 life=2 lifeVariance=0.5 startSize=12 startSizeVariance=2 endSize=3 "
              "endSizeVariance=1 startSpin=10 startSpinVariance=11 endSpin=20 endSpinVariance=21 "
              "startColor={1,0.5,0.25,1} startColorVariance={0.1,0.1,0.1,0} endColor={0,0,1,0.5} "
              "endColorVariance={0,0.2,0,0.1} gravity={1,-9} speed=15 speedVariance=4 radialAcceleration=-3 "
              "radialAccelerationVariance=1 tangentialAcceleration=8 tangentialAccelerationVariance=2 "
              "startRadius=50 startRadiusVariance=5 endRadius=10 endRadiusVariance=3 rotatePerSecond=90 "
              "rotatePerSecondVariance=9 positionType=2 blendSource=770 blendDestination=1 texture=disc:8");
    ParticleSystem* system = ParticleSystem::create(plist);
    ASSERT_NE(system, nullptr);
    const ParticleConfig& c = system->getConfig();
    // Pairs each value with its key, so that a failure in the loop below names the key and not
    // just two numbers.
    struct Field {
        const char* key;
        float value;
        float expected;
    } fields[] = {
        {"duration", c.duration, 2.5f},
        {"sourcePosition.x", c.sourcePosition.x, 3},
        {"sourcePosition.y", c.sourcePosition.y, 4},
        {"sourcePositionVariance.x", c.sourcePositionVariance.x, 5},
        {"sourcePositionVariance.y", c.sourcePositionVariance.y, 6},
        {"angle", c.angle, 30},
        {"angleVariance", c.angleVariance, 7},
        {"life", c.life, 2},
        {"lifeVariance", c.lifeVariance, 0.5f},
        {"startSize", c.startSize, 12},
        {"startSizeVariance", c.startSizeVariance, 2},
        {"endSize", c.endSize, 3},
        {"endSizeVariance", c.endSizeVariance, 1},
        {"startSpin", c.startSpin, 10},
        {"startSpinVariance", c.startSpinVariance, 11},
        {"endSpin", c.endSpin, 20},
        {"endSpinVariance", c.endSpinVariance, 21},
        {"startColor.g", c.startColor.g, 0.5f},
        {"startColor.b", c.startColor.b, 0.25f},
        {"startColorVariance.r", c.startColorVariance.r, 0.1f},
        {"endColor.b", c.endColor.b, 1},
        {"endColor.a", c.endColor.a, 0.5f},
        {"endColorVariance.g", c.endColorVariance.g, 0.2f},
        {"endColorVariance.a", c.endColorVariance.a, 0.1f},
        {"gravity.x", c.gravity.x, 1},
        {"gravity.y", c.gravity.y, -9},
        {"speed", c.speed, 15},
        {"speedVariance", c.speedVariance, 4},
        {"radialAcceleration", c.radialAcceleration, -3},
        {"radialAccelerationVariance", c.radialAccelerationVariance, 1},
        {"tangentialAcceleration", c.tangentialAcceleration, 8},
        {"tangentialAccelerationVariance", c.tangentialAccelerationVariance, 2},
        {"startRadius", c.startRadius, 50},
        {"startRadiusVariance", c.startRadiusVariance, 5},
        {"endRadius", c.endRadius, 10},
        {"endRadiusVariance", c.endRadiusVariance, 3},
        {"rotatePerSecond", c.rotatePerSecond, 90},
        {"rotatePerSecondVariance", c.rotatePerSecondVariance, 9},
    };
    // Values such as 0.1 have no exact binary form, so the comparison allows for float rounding.
    for (const Field& f : fields)
        EXPECT_FLOAT_EQ(f.value, f.expected) << f.key;
    EXPECT_EQ(system->getTotalParticles(), 40);
    // 40 particles over a life of 2 seconds make 20 per second. The file has no key for the rate;
    // it follows from these two.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 20.0f) << "maximum over life";
    EXPECT_EQ(c.emitterMode, ParticleEmitterMode::Radius);
    EXPECT_EQ(system->getPositionType(), ParticlePositionType::Grouped);
    EXPECT_TRUE(system->isBlendAdditive());
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getPlistFile(), plist);
}

// Only the maximum and the picture are given, so the values checked here come from the loader's
// defaults.
TEST_F(ParticleFileTest, MissingKeysTakeTheirDefaults) {
    ParticleSystem* system = ParticleSystem::create(write("few.plist", "maxParticles=5 texture=disc:4"));
    ASSERT_NE(system, nullptr);
    const ParticleConfig& c = system->getConfig();
    EXPECT_FLOAT_EQ(c.duration, -1.0f) << "endless";
    EXPECT_FLOAT_EQ(c.endSize, -1.0f) << "the start size";
    EXPECT_EQ(c.startColor, Color4F(1, 1, 1, 1));
    EXPECT_EQ(c.emitterMode, ParticleEmitterMode::Gravity);
    EXPECT_EQ(system->getPositionType(), ParticlePositionType::Free);
    // The rate is the maximum divided by the life. Without a life the answer must be 0, not the
    // infinity that 5 / 0 would give.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 0.0f) << "no life";
    // A PNG's texture has premultiplied alpha.
    EXPECT_EQ(system->getBlendFunc(), kBlendAlphaPremultiplied);
    EXPECT_FALSE(system->isBlendAdditive());
}

// The plist lies in a subfolder, so a name resolved against the test folder or the working
// directory would not find the picture.
TEST_F(ParticleFileTest, TheTextureFileIsRelativeToThePlist) {
    const std::string plist = write("fx/spark.plist", "maxParticles=5 life=1 texture=square:4:ff0000ff");
    ParticleSystem* system = ParticleSystem::create(plist);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);
    // The plist itself says only spark.png, so the folder in the cache key shows where the name
    // was resolved.
    EXPECT_EQ(TextureCache::sharedTextureCache()->keyForTexture(system->getTexture()),
              m_dir + "/fx/spark.png");
}

// With a default texture installed, an embedded image that failed to decode would show up as the
// fallback instead of as a null texture.
TEST_F(ParticleFileTest, AnEmbeddedImageIsTheTexture) {
    Texture2D* fallback = installDefaultTexture();
    const std::string plist =
        write("embedded.plist", "maxParticles=5 life=1 texture=square:2:00ff00ff embed=1");
    // A picture beside the plist could be loaded in place of the embedded one and hide a decoding
    // failure, so the test first makes sure there is none.
    ASSERT_FALSE(std::filesystem::exists(m_dir + "/embedded.png"));
    ParticleSystem* system = ParticleSystem::create(plist);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_NE(system->getTexture(), fallback);
    // The embedded square is 2 x 2 and the default texture 1 x 1, so the size tells them apart as
    // well.
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 2);
    EXPECT_EQ(system->getTexture()->getPixelsHigh(), 2);
}

// A missing or broken picture must not refuse the system: in each case the plist still loads and
// takes the texture from the hook.
TEST_F(ParticleFileTest, ATextureThatCannotBeHadFallsBackToTheDefault) {
    const char* cases[] = {
        "texture=none",                                 // no texture key at all
        "texture=none textureFile=missing.png",         // a file that is not there
        "texture=none textureImageData=bm90IGd6aXA=",   // base64 of no gzip stream
        "texture=none textureImageData=*not-base64*",   // no base64
        "texture=none textureImageData=H4sIAAAAAAAA/w", // a cut gzip stream
    };
    Texture2D* fallback = installDefaultTexture();
    int n = 0;
    for (const char* texture : cases) {
        // Each case gets its own file name, fallback0.plist to fallback4.plist, so nothing
        // remembered under one path can answer for another.
        const std::string plist = write("fallback" + std::to_string(n++) + ".plist",
                                        std::string("maxParticles=3 life=1 ") + texture);
        ParticleSystem* system = ParticleSystem::create(plist);
        ASSERT_NE(system, nullptr) << texture;
        // Compares pointers: the system must hold the very texture the hook answered, not one that
        // looks like it.
        EXPECT_EQ(system->getTexture(), fallback) << texture;
    }
    // Without a default texture the system loads and draws nothing.
    TextureHooks::get().defaultTexture = nullptr;
    ParticleSystem* bare = ParticleSystem::create(write("bare.plist", "maxParticles=3 life=1 texture=none"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTexture(), nullptr);
    // Emission and drawing must both cope with a null texture; the test passes if neither call
    // crashes.
    bare->update(0.5f);
    bare->visit();
}

// Refusal means that create() answers null. An absent file, a missing or zero maximum, an unknown
// emitter type and text that is no plist are all refused.
TEST_F(ParticleFileTest, FilesThatAreNoParticleSystemAreRefused) {
    EXPECT_EQ(ParticleSystem::create(m_dir + "/absent.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create(write("empty.plist", "life=1")), nullptr) << "no maximum";
    EXPECT_EQ(ParticleSystem::create(write("zero.plist", "maxParticles=0 life=1")), nullptr);
    EXPECT_EQ(ParticleSystem::create(write("mode.plist", "maxParticles=5 emitterType=3")), nullptr);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before create() reads it.
    std::ofstream(m_dir + "/text.plist") << "not a plist";
    EXPECT_EQ(ParticleSystem::create(m_dir + "/text.plist"), nullptr);
    // A huge maximum is cut to what a system may hold.
    ParticleSystem* big = ParticleSystem::create(write("big.plist", "maxParticles=99999999 life=1"));
    // A maximum that is too large in a file is reduced, while createWithTotalParticles refuses
    // one.
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getTotalParticles(), kParticleMaxTotal);
}

// Draws two systems into one picture, so that both emitter modes, both blends and both ways of
// carrying a texture are compared with the golden image.
TEST_F(ParticleFileTest, AFountainAndAnAdditiveRingAtAFixedSeed) {
    // The rate is 60 / 1.2 = 50 per second. The run below lasts 1.5 seconds, longer than the mean
    // life, so the picture shows particles of all ages.
    ParticleSystem* fountain = ParticleSystem::create(
        write("fountain.plist",
              "maxParticles=60 life=1.2 lifeVariance=0.3 angle=90 angleVariance=25 speed=70 speedVariance=15 "
              "gravity={0,-60} startSize=10 startSizeVariance=3 endSize=4 startColor={1,0.6,0.1,1} "
              "endColor={1,0.1,0,0.2} texture=disc:16"));
    // At 40 / 2 = 20 per second about 30 particles are alive after 1.5 seconds. An angle variance
    // of 180 spreads them around the whole circle.
    ParticleSystem* ring = ParticleSystem::create(write(
        "ring.plist", "maxParticles=40 life=2 emitterType=1 startRadius=22 endRadius=8 rotatePerSecond=120 "
                      "angleVariance=180 startSize=9 endSize=3 startColor={0.2,0.6,1,1} "
                      "endColor={0.6,0.2,1,0.5} blendSource=770 blendDestination=1 texture=disc:16 embed=1"));
    ASSERT_NE(fountain, nullptr);
    ASSERT_NE(ring, nullptr);
    fountain->setPosition(40, 20);
    ring->setPosition(90, 76);
    // The root never enters a running scene; the test drives both systems itself, so the number
    // and size of the steps are fixed.
    Node* root = Node::create();
    root->addChild(fountain);
    root->addChild(ring);
    // 90 steps of 1/60 make 1.5 seconds. Both systems draw from the same seeded random numbers, so
    // swapping the two updates would change the picture.
    for (int i = 0; i < 90; ++i) {
        fountain->update(1.0f / 60);
        ring->update(1.0f / 60);
    }
    int reported = 0;
    // Set only after the updates, so that the count covers the visit alone. The lambda refers to a
    // local, and TearDown clears the hook.
    TextureHooks::get().textureUsed = [&](Texture2D*) { ++reported; };
    root->visit();
    m_context->present();
    EXPECT_EQ(reported, 2) << "each system reports its texture";
    EXPECT_TRUE(
        test::matchesGolden(m_context->readPixels(), "tests/engine/particles/golden/fountain_ring.png"));
}

} // namespace
} // namespace engine
