/*
 * Tests the action that fades a sprite's whitening amount, running it through an action manager
 * with a headless GL context behind it. The fixture owns the context, a sprite tied to its manager
 * and a list of assert messages collected by a hook. One test follows the amount over time, one
 * checks the shader program the sprite ends up with, and the last runs the action on nodes that
 * are no sprites and expects a message and no change.
 */
#include "ActionTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/base/Assert.h"
#include "engine/render/EglContext.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Sprite.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::testing;

namespace {

// The context is created before the sprite and declared ahead of it; members are destroyed in
// reverse order, so the sprite is released while the context still exists.
class WhiteFadeToTest : public ActionFixture {
protected:
    WhiteFadeToTest() {
        m_context = EglContext::createHeadless(16, 16);
        sprite = adopt(new Sprite());
        sprite->init();
        sprite->setActionManager(manager.get());
        // The hook captures this and therefore must not outlive the fixture; the destructor
        // removes it first.
        ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                asserts.emplace_back(message);
                return true;
            });
    }
    ~WhiteFadeToTest() override {
        ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
        manager->removeAllActions();
        // The cache is purged in the destructor body, before the members go, so its programs are
        // dropped while the context is alive.
        ShaderCache::purgeSharedShaderCache();
    }

    std::unique_ptr<EglContext> m_context;
    RefPtr<Sprite> sprite;
    std::vector<std::string> asserts;
};

TEST_F(WhiteFadeToTest, WhiteningGoesFromTheSpritesAmountToTheTargetOverTheDuration) {
    struct Case {
        const char* name;
        float startAmount, target, duration;
        std::vector<float> elapsed; // seconds after the start
        std::vector<float> expected;
    } cases[] = {
        {"flash up", 0.0f, 0.9f, 0.1f, {0.0f, 0.05f, 0.1f}, {0.0f, 0.45f, 0.9f}},
        {"back to normal", 0.9f, 0.0f, 0.1f, {0.0f, 0.025f, 0.1f}, {0.9f, 0.675f, 0.0f}},
        {"from a set amount", 0.5f, 1.0f, 1.0f, {0.0f, 0.5f, 1.0f}, {0.5f, 0.75f, 1.0f}},
    };
    for (const Case& c : cases) {
        sprite->setWhitened(c.startAmount);
        WhiteFadeTo* action = WhiteFadeTo::create(c.duration, c.target);
        // The manager lets go of a finished action, yet getFromWhitening is read after that, so
        // the test holds a reference of its own.
        RefPtr<Action> keep(action);
        manager->addAction(action, sprite.get(), false);
        manager->update(0); // an action's first step only starts its clock
        float now = 0;
        for (std::size_t i = 0; i < c.elapsed.size(); ++i) {
            // The table lists times since the start, while update takes the time since the last
            // call. The sample at 0 adds no update and reads the amount right after the starting
            // step. Going from 0.9 to 0 over 0.1 seconds, 0.025 is a quarter of the way and leaves
            // 0.675.
            if (c.elapsed[i] > now) manager->update(c.elapsed[i] - now);
            now = c.elapsed[i];
            EXPECT_NEAR(sprite->getWhitened(), c.expected[i], 1e-4) << c.name << " at " << now;
        }
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(sprite.get()), 0u) << c.name;
        EXPECT_FLOAT_EQ(action->getFromWhitening(), c.startAmount) << c.name;
    }
    EXPECT_TRUE(asserts.empty());
}

TEST_F(WhiteFadeToTest, TheWhiteningProgramIsSetOnFirstUseAndZeroKeepsTheAmountReadable) {
    EXPECT_FLOAT_EQ(sprite->getWhitened(), 0.0f);
    sprite->setWhitened(0.0f);
    EXPECT_FLOAT_EQ(sprite->getWhitened(), 0.0f);
    GLProgram* whitening =
        ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColorWhitened);
    ASSERT_NE(whitening, nullptr);
    // Setting zero must already select the shared whitening program, even though the amount stays
    // the same.
    EXPECT_EQ(sprite->getShaderProgram(), whitening);
    sprite->setWhitened(0.3f);
    EXPECT_FLOAT_EQ(sprite->getWhitened(), 0.3f);
}

TEST_F(WhiteFadeToTest, ANodeThatIsNoSpriteIsRefusedAndLeftUnchanged) {
    colorNode->setOpacity(120);
    RefPtr<Node> plain = makeNode();
    for (Node* target : {static_cast<Node*>(colorNode.get()), plain.get()}) {
        // Cleared for each target, so that exactly one message is expected per run, however many
        // steps the run takes.
        asserts.clear();
        std::vector<float> before{target->getPositionX(), target->getScaleX(), target->getRotation()};
        runToEnd(WhiteFadeTo::create(0.2f, 1.0f), target, 0.05f);
        EXPECT_EQ(asserts, std::vector<std::string>{"WhiteFadeTo supports sprites only"});
        // The extra parentheses keep the macro from splitting its argument at the commas inside
        // the braces.
        EXPECT_EQ(before,
                  (std::vector<float>{target->getPositionX(), target->getScaleX(), target->getRotation()}));
    }
    EXPECT_EQ(colorNode->getOpacity(), 120);
}

} // namespace
