// The particle system's rules without drawing: emission rate and life,
// motion in both modes, position types, stop, reset and auto-removal.
#include "engine/particles/ParticleSystem.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/sprite/TextureAtlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs without a GL context or textures. Most tests build a system with make(), advance it by hand
// with run() and read its particles or quads; one lets the shared scheduler drive it.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Random::seed(1); }

    // A system of `total` particles configured by `edit` (no texture).
    static ParticleSystem* make(int total, const std::function<void(ParticleConfig&)>& edit) {
        // The total must lie between 1 and kParticleMaxTotal, since create answers null outside
        // that range and the result is used unchecked.
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(total);
        ParticleConfig config;
        // The configuration carries its own maximum, which has to agree with the one the system
        // was created with. The edit comes afterwards and could still override it.
        config.totalParticles = total;
        edit(config);
        system->setConfig(config);
        return system;
    }
    static void run(ParticleSystem* system, float seconds, float dt = kFrame) {
        // Stopping half a step early keeps rounding in the summed time from adding or losing a
        // step: 0.2 seconds at 0.1 run for t = 0 and 0.1, below the limit of 0.15.
        for (float t = 0; t < seconds - dt * 0.5f; t += dt)
            system->update(dt);
    }
    // The centre of the quad drawn for particle `index`, in the system's space.
    static Point quadCentre(ParticleSystem* system, int index) {
        // The mean of the four corners is the particle's position whatever its size or spin. The
        // index must be below the particle count.
        const V3F_C4B_T2F_Quad& q =
            static_cast<const TextureAtlas*>(system->getTextureAtlas())->getQuads()[index];
        return Point((q.bl.vertices.x + q.br.vertices.x + q.tl.vertices.x + q.tr.vertices.x) / 4,
                     (q.bl.vertices.y + q.br.vertices.y + q.tl.vertices.y + q.tr.vertices.y) / 4);
    }

    ThreadAutoreleasePool m_pool;
};

// The expected count is rate times seconds while nothing has died: 100 / 10 = 10 per second gives
// 30 after 3 seconds. The third case has lived through its life three times and stays at its
// maximum of 20.
TEST_F(ParticleSystemTest, EmitsTheMaximumOverTheLifePerSecond) {
    struct Case {
        int total;
        float life;
        float seconds;
        float rate;   // particles per second
        int expected; // alive after `seconds`
    } cases[] = {
        {100, 10, 3.0f, 10, 30}, // none has died yet
        {50, 0.5f, 0.25f, 100, 25},
        {20, 1, 3.0f, 20, 20}, // full: the system renews itself once per life
        {10, 0, 1.0f, 0, 0},   // no life, no emission
    };
    for (const Case& c : cases) {
        ParticleSystem* system = make(c.total, [&](ParticleConfig& config) { config.life = c.life; });
        EXPECT_FLOAT_EQ(system->getEmissionRate(), c.rate) << c.total << "/" << c.life;
        run(system, c.seconds);
        // Emission falls on whole frames, so one particle more or less is allowed. The maximum
        // itself has no such tolerance.
        EXPECT_NEAR(system->getParticleCount(), c.expected, 1) << c.total << "/" << c.life;
        EXPECT_LE(system->getParticleCount(), c.total);
    }
}

TEST_F(ParticleSystemTest, AParticleLivesItsLifeWithinTheVariance) {
    ParticleSystem* single = make(1, [](ParticleConfig& c) { c.life = 1; });
    // Turns emission off, so that only addParticle creates particles and the dead one is not
    // replaced.
    single->setEmissionRate(0);
    ASSERT_TRUE(single->addParticle());
    EXPECT_FALSE(single->addParticle()) << "full";
    // The two checks fall at 0.9 and 1.1 seconds, on either side of the life of 1, so rounding at
    // the exact moment of death does not matter.
    run(single, 0.9f, 0.1f);
    EXPECT_EQ(single->getParticleCount(), 1);
    run(single, 0.2f, 0.1f);
    EXPECT_EQ(single->getParticleCount(), 0);

    ParticleSystem* varied = make(200, [](ParticleConfig& c) {
        c.life = 2;
        c.lifeVariance = 0.5f;
    });
    float shortest = 10, longest = 0;
    // Ends when the system is full, at 200 particles. A new particle is the last one, and as no
    // update runs in between, its timeToLive is still its whole life.
    while (varied->addParticle()) {
        const float life = varied->particleAt(varied->getParticleCount() - 1).timeToLive;
        shortest = std::min(shortest, life);
        longest = std::max(longest, life);
    }
    // A life of 2 with a variance of 0.5 lies between 1.5 and 2.5. The spread must exceed half of
    // that range, so a variance that is ignored would fail.
    EXPECT_GE(shortest, 1.5f);
    EXPECT_LT(longest, 2.5f);
    EXPECT_GT(longest - shortest, 0.5f) << "lives spread over the variance";
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    // Seeds before the system is made, so every random number it uses comes from the given seed.
    auto positions = [](uint32_t seed) {
        Random::seed(seed);
        ParticleSystem* system = make(30, [](ParticleConfig& c) {
            c.life = 1;
            c.speed = 50;
            c.speedVariance = 20;
            c.angleVariance = 180;
            c.sourcePositionVariance = Point(5, 5);
        });
        run(system, 0.5f);
        std::vector<float> out;
        for (int i = 0; i < system->getParticleCount(); ++i)
            out.insert(out.end(), {system->particleAt(i).pos.x, system->particleAt(i).pos.y});
        return out;
    };
    // Compares the floats exactly: the same seed must repeat each position to the last bit. The
    // second check shows that the seed has an effect at all.
    EXPECT_EQ(positions(7), positions(7));
    EXPECT_NE(positions(7), positions(8));
}

TEST_F(ParticleSystemTest, GravityModeAcceleratesAndRadiusModeCircles) {
    ParticleSystem* thrown = make(1, [](ParticleConfig& c) {
        c.life = 2;
        c.speed = 10;
        c.angle = 0;
        c.gravity = Point(0, -10);
    });
    thrown->addParticle();
    // The small step keeps the integration error low: for an acceleration of 10 over one second it
    // is about 10 × 0.001 / 2 = 0.005, well inside the tolerance of 0.02.
    run(thrown, 1.0f, 1.0f / 1000);
    // x = 10 t, y = -5 t² (to the integration step)
    EXPECT_NEAR(thrown->particleAt(0).pos.x, 10.0f, 0.02f);
    EXPECT_NEAR(thrown->particleAt(0).pos.y, -5.0f, 0.02f);

    ParticleSystem* circling = make(1, [](ParticleConfig& c) {
        c.emitterMode = ParticleEmitterMode::Radius;
        c.life = 1;
        c.startRadius = 10;
        c.endRadius = 20;
        c.rotatePerSecond = 90;
    });
    circling->addParticle();
    // At angle 0 the particle sits at minus the radius on the x axis, so the circle starts on the
    // left of the emitter.
    EXPECT_NEAR(circling->particleAt(0).pos.x, -10.0f, 1e-4f);
    run(circling, 0.5f, 0.05f);
    // Half the life: radius 15, turned by 45 degrees.
    const float r = 15 * std::sqrt(0.5f);
    // 15 × 0.7071 is about 10.61, and both coordinates are negative because the turn starts from
    // the negative x axis.
    EXPECT_NEAR(circling->particleAt(0).pos.x, -r, 1e-3f);
    EXPECT_NEAR(circling->particleAt(0).pos.y, -r, 1e-3f);
}

TEST_F(ParticleSystemTest, SizeAndColourGoFromStartToEndOverTheLife) {
    ParticleSystem* system = make(1, [](ParticleConfig& c) {
        c.life = 1;
        c.startSize = 10;
        c.endSize = 20;
        c.startColor = Color4F(1, 0, 0, 1);
        c.endColor = Color4F(0, 0, 1, 0);
    });
    system->addParticle();
    // Two steps of 0.25 reach the middle of the life, where each value is the mean of its start
    // and end.
    run(system, 0.5f, 0.25f);
    EXPECT_NEAR(system->particleAt(0).size, 15.0f, 1e-4f);
    // The default blend has a source factor of one, so the quad's colour is
    // premultiplied: (0.5, 0, 0.5) × 0.5.
    const Color4B colour = system->getTextureAtlas()->getQuads()[0].tl.colors;
    // Red and blue are 0.5 × 0.5 × 255 = 63.75, rounded to 64; alpha is 127.5, rounded to 128.
    EXPECT_EQ(colour, (Color4B{64, 0, 64, 128}));
    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    // A step of zero writes the quads again without ageing the particle. The additive blend
    // multiplies by alpha itself, so the colour is now stored unmultiplied, as 128.
    system->update(0.0f);
    EXPECT_EQ(system->getTextureAtlas()->getQuads()[0].tl.colors, (Color4B{128, 0, 128, 128}));
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhatMovesAParticleBorn) {
    enum class Move { Emitter, Parent, TurnParent };
    struct Case {
        ParticlePositionType type;
        Move move;
        Point expected; // the particle in the system's space afterwards
    } cases[] = {
        {ParticlePositionType::Free, Move::Emitter, {-10, 0}},
        {ParticlePositionType::Free, Move::Parent, {0, -30}},
        {ParticlePositionType::Free, Move::TurnParent, {-20, 20}}, // stays put in the world
        {ParticlePositionType::Relative, Move::Emitter, {-10, 0}},
        {ParticlePositionType::Relative, Move::Parent, {0, 0}},
        {ParticlePositionType::Relative, Move::TurnParent, {0, 0}},
        {ParticlePositionType::Grouped, Move::Emitter, {0, 0}},
        {ParticlePositionType::Grouped, Move::Parent, {0, 0}},
    };
    // The particle is born at the system's origin, then one node moves. Free keeps it in place in
    // the world, Relative lets it follow the parent but not the emitter, and Grouped lets it
    // follow both.
    for (const Case& c : cases) {
        Node* parent = Node::create();
        // Away from the origin, so that world and parent coordinates differ and a mix-up of the
        // two would show.
        parent->setPosition(100, 50);
        ParticleSystem* system = make(1, [&](ParticleConfig& config) {
            config.life = 10;
            config.startSize = 4;
            config.positionType = c.type;
        });
        EXPECT_EQ(system->getPositionType(), c.type);
        system->setPosition(20, 0);
        parent->addChild(system);
        system->addParticle();
        if (c.move == Move::Emitter) system->setPosition(30, 0);
        if (c.move == Move::Parent) parent->setPosition(100, 80);
        // The particle stays at (120, 50) in the world while the clockwise turn takes the system
        // to (100, 30). The offset (20, 20), seen from the turned axes, is (-20, 20).
        if (c.move == Move::TurnParent) parent->setRotation(90);
        // The quads are written by the update, so one is needed after the move. It is short enough
        // to leave the particle's age almost unchanged.
        system->update(0.001f);
        const Point centre = quadCentre(system, 0);
        EXPECT_NEAR(centre.x, c.expected.x, 1e-3f) << int(c.type) << " " << int(c.move);
        EXPECT_NEAR(centre.y, c.expected.y, 1e-3f) << int(c.type) << " " << int(c.move);
    }
}

TEST_F(ParticleSystemTest, StopKeepsTheLivingAndResetStartsOver) {
    ParticleSystem* system = make(100, [](ParticleConfig& c) {
        // A life of 5 seconds outlasts each stretch between resets, so a falling count cannot be
        // blamed on age.
        c.life = 5;
        c.duration = 2;
    });
    // 100 / 5 = 20 per second, so about 20 particles are alive here, well above the 10 asked for.
    run(system, 1.0f);
    const int alive = system->getParticleCount();
    ASSERT_GT(alive, 10);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    run(system, 1.0f);
    EXPECT_EQ(system->getParticleCount(), alive) << "no new particle, none has died";

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // One frame emits 20 / 60, a third of a particle, so anything above one would be left over
    // from before the reset.
    system->update(kFrame);
    EXPECT_LE(system->getParticleCount(), 1) << "the old particles died";
    // With the frame above this makes about 1.92 seconds, just under the duration of 2; the next
    // run takes it to about 2.12. The time must therefore have started at zero again.
    run(system, 1.9f);
    EXPECT_TRUE(system->isActive());
    run(system, 0.2f);
    EXPECT_FALSE(system->isActive()) << "the duration ran out again";
    const int last = system->getParticleCount();
    run(system, 1.0f);
    EXPECT_EQ(system->getParticleCount(), last);
}

TEST_F(ParticleSystemTest, AFinishedSystemRemovesItselfWhenAsked) {
    // The scheduler is shared between tests, so each round has to leave nothing scheduled behind.
    Scheduler* scheduler = Director::sharedDirector()->getScheduler();
    for (bool autoRemove : {false, true}) {
        Node* parent = Node::create();
        // Parent and system are both held by the test, because a system that removes itself would
        // otherwise be destroyed before the checks that follow.
        parent->retain();
        ParticleSystem* system = make(20, [](ParticleConfig& c) {
            c.life = 0.2f;
            c.duration = 0.3f;
        });
        system->retain();
        system->setAutoRemoveOnFinish(autoRemove);
        parent->addChild(system);
        // Called by hand since no scene is running; entering is what lets the scheduler drive the
        // system.
        parent->onEnter();
        // 7 × 0.05 = 0.35 seconds is past the duration of 0.3, but the last particles, which live
        // 0.2, are still alive. Removal has to wait for them.
        for (int i = 0; i < 7; ++i)
            scheduler->update(0.05f);
        EXPECT_GT(system->getParticleCount(), 0) << "the scheduler drives a running system";
        EXPECT_FALSE(system->isActive());
        // Another half second outlasts the remaining lives, so the system is now finished in both
        // rounds.
        for (int i = 0; i < 10; ++i)
            scheduler->update(0.05f);
        EXPECT_EQ(system->getParticleCount(), 0);
        EXPECT_EQ(system->getParent() == parent, !autoRemove);
        EXPECT_EQ(parent->getChildrenCount(), autoRemove ? 0u : 1u);
        EXPECT_EQ(scheduler->isUpdateScheduled(system), !autoRemove);
        // Without automatic removal the system is still scheduled, so it is taken off here before
        // the last references go.
        parent->onExit();
        parent->cleanup();
        EXPECT_FALSE(scheduler->isUpdateScheduled(system));
        parent->release();
        system->release();
    }
}

// A system made with new alone has no particles or configuration loaded, and each call must return
// without touching any.
TEST_F(ParticleSystemTest, AnUnloadedSystemIsInert) {
    auto* system = new ParticleSystem();
    system->update(1.0f);
    system->stopSystem();
    system->resetSystem();
    EXPECT_FALSE(system->addParticle());
    EXPECT_EQ(system->getParticleCount(), 0);
    system->release();
    // Both totals lie just outside the accepted range, one at each end.
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(0), nullptr);
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(kParticleMaxTotal + 1), nullptr);
}

} // namespace
} // namespace engine
