// Rising labels: the four motions with their offsets drawn from the battle
// generator, the label and decoration pools, the registry by type and the
// relative node.
#include "GoldenImage.h"
#include "LabelFixtures.h"
#include "SheetFixture.h"

#include "src/battle/army/BattleArmyServices.h"
#include "src/battle/army/CRVRiseLabelControl.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/TextureCache.h"
#include "engine/sprite/TextureHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using engine::Point;

namespace {

// Drives the rising labels through their whole life: a control takes a label from its pool, runs a
// motion on it and puts it back when the motion ends. Time moves only when a test updates the
// action manager, in steps of 0.01 s. Offsets are random, so the fixture keeps two generators with
// one seed: the control draws from the first and the test repeats the same draws, in the same
// order, on the second. Controls are registered by type and shared between tests, so every test
// ends with a purge.
constexpr float kTile = 64; // the fixture map's tiles
// Seeds both generators, and so also fixes the path of the label in the golden picture.
constexpr uint32_t kSeed = 1234;

// With a GL context: the fonts and pictures load their textures.
class CRVRiseLabelControlTest : public engine::test::GLContextTest {
protected:
    void SetUp() override {
        engine::test::GLContextTest::SetUp();
        m_dir = engine::test::makeTempDir("rise_labels");
        std::filesystem::create_directories(m_dir + "/fonts");
        engine::test::writeDigitsFont(m_dir + "/fonts");
        m_searchPaths = engine::FileUtils::sharedFileUtils()->getSearchPaths();
        engine::FileUtils::sharedFileUtils()->addSearchPath(m_dir);
        // Texture names resolve through the same search paths as the fonts, so pictures written to
        // the temporary directory are found. TearDown clears the hook because it is global.
        engine::TextureHooks::get().fullPath = [](const std::string& path) {
            return engine::FileUtils::sharedFileUtils()->fullPathForFilename(path);
        };
        CRVSpriteConfigManager::share()->load(R"({"g":{"Lane":{"fLaneWidth":0.5}}})", 2, 2);
        m_pMap = CRVTMXTiledMap::tiledMapWithTMXFile(std::string(VEK2_SOURCE_DIR) +
                                                     "/tests/battle/field/fixtures/battle_map.tmx");
        ASSERT_NE(m_pMap, nullptr);
        m_pScene = engine::Scene::create();
        // The fixture holds its own reference, since the pool would otherwise be the scene's only
        // owner. onEnter() and onExit() are paired by hand because no director runs this scene.
        m_pScene->retain();
        m_pScene->addChild(m_pMap);
        m_pScene->onEnter();
        m_random.setSeed(kSeed);
        m_expected.setSeed(kSeed);
        // The shared pointer refers to a member of this fixture, so TearDown has to clear it
        // before the fixture is destroyed.
        RVBattleRandom::setShared(&m_random);
    }
    void TearDown() override {
        // The relative node and the registry are static. They are cleared while the scene still
        // stands, so neither carries a node of this test into the next one.
        CRVRiseLabelControl::setRelativeNode(nullptr);
        CRVRiseLabelControl::purge();
        m_pScene->onExit();
        m_pScene->release();
        RVBattleRandom::setShared(nullptr);
        CRVSpriteConfigManager::share()->remove(2);
        // The font and texture caches are emptied before the GL context goes away in the base
        // TearDown.
        engine::BitmapFontCache::purge();
        engine::TextureCache::purgeSharedTextureCache();
        engine::FileUtils::sharedFileUtils()->setSearchPaths(m_searchPaths);
        engine::TextureHooks::get().fullPath = nullptr;
        engine::test::GLContextTest::TearDown();
    }
    CRVRiseLabelControl* control(int type = CRVRiseLabelControl::kDamage, float scale = 0.7f) {
        CRVRiseLabelControl* c = CRVRiseLabelControl::create(type, "digits.fnt", scale);
        m_pMap->addChild(c, 3200);
        return c;
    }
    // An action's first tick only starts its clock: a zero step after each
    // add lets the steps below count from the add.
    static void prime() { engine::Director::sharedDirector()->getActionManager()->update(0); }
    static void step(float seconds, float dt = 0.01f) {
        // The margin of 1e-4 keeps rounding in the summed t from adding a tick: step(1.0f) is 100
        // ticks. A time that is no multiple of dt is rounded up, so step(0.0225f) runs three
        // ticks, or 0.03 s.
        engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            actions->update(dt);
    }
    // A draw in hundredths of a tile, centred on zero: n = 41 with half = 0.2 gives -0.20 to 0.20,
    // and n = 21 with half = 0.1 gives -0.10 to 0.10. Each call advances the test's generator, so
    // calls must follow the control's own order, even for values a test doesn't use.
    float spread(int n, float half) { return static_cast<float>(m_expected.BF_rand() % n) * 0.01f - half; }

    engine::ThreadAutoreleasePool m_pool;
    std::string m_dir;
    std::vector<std::string> m_searchPaths;
    CRVTMXTiledMap* m_pMap = nullptr;
    engine::Scene* m_pScene = nullptr;
    RVBattleRandom m_random;
    RVBattleRandom m_expected; // the same seed, drawn by the test
};

// Returns null both for an empty control and for a child that is a wrap instead of a plain label.
// It uses EXPECT because ASSERT can't be used in a function that returns a value, so callers have
// to check the result before they use it.
engine::BitmapFontLabel* onlyLabel(CRVRiseLabelControl* c) {
    EXPECT_EQ(c->getChildrenCount(), 1u);
    return c->getChildrenCount() ? dynamic_cast<engine::BitmapFontLabel*>(c->getChildren()[0]) : nullptr;
}

TEST_F(CRVRiseLabelControlTest, ContentIsTheAbsoluteValueAfterThePrefix) {
    RiseParam plus;
    plus.prefix = "+";
    const struct {
        int number;
        const RiseParam* request;
        const char* text;
    } cases[] = {{-25, nullptr, "25"}, {7, &plus, "+7"}, {-340, &plus, "+340"}, {0, nullptr, "0"}};
    // The sign is dropped before the prefix is added, so -340 with "+" reads "+340" and a minus
    // sign never comes from the number itself.
    for (const auto& c : cases)
        EXPECT_EQ(CRVRiseLabelControl::getContent(c.number, c.request), c.text) << c.number;
}

TEST_F(CRVRiseLabelControlTest, AControlDrawsWithItsFontAtTheTileScaleAndPreparesOneLabel) {
    CRVRiseLabelControl* c = control(CRVRiseLabelControl::kCritical, 0.9f);
    EXPECT_EQ(c->getFontFile(), "fonts/digits.fnt");
    // Scales are given for tiles of 100 points, so on 64-point tiles 0.9 becomes 0.576.
    EXPECT_FLOAT_EQ(c->getLabelScale(), kTile / 100 * 0.9f);
    // The label is made at creation, so the first number shown doesn't have to build one.
    EXPECT_EQ(c->pooledLabels(), 1u);
    EXPECT_EQ(CRVRiseLabelControl::node(CRVRiseLabelControl::kCritical), c);
    EXPECT_EQ(CRVRiseLabelControl::node(CRVRiseLabelControl::kHeal), nullptr);
}

// The jump of a damage number: duration, end offset and height follow the
// level; three draws per jump.
TEST_F(CRVRiseLabelControlTest, AJumpLandsAtItsDrawnOffsetAndReturnsToThePool) {
    const struct {
        int level;
        int direction;
    } cases[] = {{0, 1}, {1, 1}, {0, -1}, {2, -1}};
    // One control serves all the cases, so each later jump runs on the label that the one before
    // returned.
    CRVRiseLabelControl* c = control();
    const float s = kTile / 100 * 0.7f;
    for (const auto& k : cases) {
        RiseParam r;
        r.level = k.level;
        const Point at(300, 100);
        c->add(-120, at, k.direction, &r);
        prime();
        engine::BitmapFontLabel* label = onlyLabel(c);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "120");
        EXPECT_EQ(c->pooledLabels(), 0u);
        // A jump starts at a fifth of its full size and grows from there.
        EXPECT_FLOAT_EQ(label->getScale(), s * 0.2f);
        EXPECT_EQ(label->getPosition(), at);
        const float lv = static_cast<float>(k.level);
        // Direction 1 sends the label left and -1 sends it right, farther with each level. Level 0
        // with direction 1 ends 0.4 tiles to the left, give or take 0.2; level 2 with direction -1
        // ends 1.0 to the right with the same spread.
        const float x = (0.4f + lv * 0.3f) * static_cast<float>(-k.direction) + spread(41, 0.2f);
        const float y = -0.5f + spread(21, 0.1f);
        // The result isn't needed here, but leaving the draw out would put the two generators out
        // of step for the next case.
        spread(41, 0.2f); // the height
        EXPECT_EQ(m_random.getSeed(), m_expected.getSeed()) << "three draws per jump";
        // Faded out after t; the scale's last step ends at 1.05 t.
        const float t = 0.85f + lv * 0.05f;
        step(t);
        EXPECT_EQ(label->getOpacity(), 0);
        // At level 0, t is 0.85 s and the motion ends at 0.8925 s. Three ticks bring the clock to
        // 0.88 s, just short of the end, and the next three to 0.91 s, just past it. The label is
        // already invisible by then but still belongs to the control.
        step(0.05f * t - 0.02f);
        EXPECT_EQ(label->getParent(), c) << "still in flight at level " << k.level;
        step(0.03f);
        EXPECT_EQ(label->getParent(), nullptr) << "finished at level " << k.level;
        EXPECT_EQ(c->pooledLabels(), 1u);
        EXPECT_NEAR(label->getPosition().x, at.x + x * kTile, 1e-2f);
        EXPECT_NEAR(label->getPosition().y, at.y + y * kTile, 1e-2f);
        // Opacity and scale are reset on the way into the pool, so the next motion doesn't inherit
        // a faded or shrunken label. The position is left where the jump landed.
        EXPECT_EQ(label->getOpacity(), 255);
        EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
    }
}

TEST_F(CRVRiseLabelControlTest, AJumpPeaksAtItsDrawnHeight) {
    CRVRiseLabelControl* c = control();
    RiseParam r;
    r.level = 1;
    r.time = 1.0f; // 1.05 s with the level
    c->add(5, Point(0, 0), 1, &r);
    prime();
    engine::BitmapFontLabel* label = onlyLabel(c);
    // This is the sideways offset. It isn't checked here, but it comes first in the order of
    // draws, before the end offset y and the height h.
    spread(41, 0.2f);
    const float y = -0.5f + spread(21, 0.1f);
    // At level 1 the height is 1.3 tiles, give or take 0.2, which makes 70.4 to 96 points.
    const float h = (0.8f + 0.5f + spread(41, 0.2f)) * kTile;
    // The eased jump reaches its peak where its eased progress is one half.
    float peak = -1e9f;
    for (int i = 0; i < 105; ++i) {
        step(0.01f);
        // At half progress the move towards the end offset has added half of y. Taking that off
        // leaves the height of the jump alone. The peak is only sampled once per tick, hence the
        // tolerance of 6 percent.
        peak = std::max(peak, label->getPosition().y - y * kTile * 0.5f);
    }
    EXPECT_NEAR(peak, h, 0.06f * h);
}

TEST_F(CRVRiseLabelControlTest, AnExclaimRisesAThirdOfATileAndFades) {
    CRVRiseLabelControl* c = control();
    RiseParam r;
    r.kind = RiseParam::kExclaim;
    const uint32_t seed = m_random.getSeed();
    c->add("!!", Point(100, 50), 1, &r);
    prime();
    EXPECT_EQ(m_random.getSeed(), seed) << "no draw";
    engine::Node* label = c->getChildren()[0];
    // Unlike a jump or a wave, an exclaim starts at full size.
    EXPECT_FLOAT_EQ(label->getScale(), kTile / 100 * 0.7f);
    // The rise of 0.3 tiles, 19.2 points, is complete by 0.8 s, but the label stays in the control
    // until it has finished near 1 s.
    step(0.8f);
    EXPECT_NEAR(label->getPosition().y, 50 + 0.3f * kTile, 1e-2f);
    EXPECT_EQ(label->getParent(), c);
    step(0.21f);
    EXPECT_EQ(label->getParent(), nullptr);
}

// Heal and bonus numbers: a burst, a slow rise and ceil((d - 0.16) / 0.32)
// pulses of 1.1 then 0.8; two draws per wave.
TEST_F(CRVRiseLabelControlTest, AWavePulsesAndRises) {
    CRVRiseLabelControl* c = control(CRVRiseLabelControl::kHeal);
    const float s = kTile / 100 * 0.7f;
    RiseParam r;
    r.kind = RiseParam::kWave;
    c->add(80, Point(200, 200), 1, &r);
    prime();
    engine::BitmapFontLabel* label = onlyLabel(c);
    // The draws come in the order x, then y. The direction plays no part: a wave spreads evenly to
    // both sides of its point.
    const float x = kTile * spread(41, 0.2f);
    const float y = 0.4f * kTile + kTile * spread(21, 0.1f);
    EXPECT_EQ(m_random.getSeed(), m_expected.getSeed()) << "two draws per wave";
    EXPECT_FLOAT_EQ(label->getScale(), s * 0.2f);
    step(0.1f);
    EXPECT_NEAR(label->getScale(), s, 1e-4f);
    // Default 1.3 s: four pulses end at 0.1 + 4 x 0.32 = 1.38 s.
    step(3 * 0.32f);
    // Each pulse multiplies the scale by 1.1 and then by 0.8, so the label shrinks to 0.88 of its
    // size per pulse. After three of them 0.448 has become about 0.305.
    EXPECT_NEAR(label->getScale(), s * std::pow(0.88f, 3.0f), 1e-3f);
    EXPECT_NEAR(label->getPosition().x, 200 + x, 1e-2f);
    // The clock is now at 1.36 s. The label has faded out with the 1.3 s duration, but the
    // rounded-up number of pulses runs on to 1.38 s, and the label goes back to the pool only
    // after that.
    step(0.3f);
    EXPECT_EQ(label->getParent(), c) << "the fourth pulse still runs";
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_NEAR(label->getPosition().y, 200 + y + 0.15f * kTile, 1e-2f);
    step(0.03f);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(c->pooledLabels(), 1u);
}

TEST_F(CRVRiseLabelControlTest, AStraightLabelFadesInRisesAndFadesOut) {
    CRVRiseLabelControl* c = control();
    RiseParam r;
    r.kind = RiseParam::kStraight;
    r.time = 2.0f;
    c->add("42", Point(10, 10), 1, &r);
    prime();
    engine::BitmapFontLabel* label = onlyLabel(c);
    EXPECT_EQ(label->getOpacity(), 0);
    // With a time of 2 s the checks fall at 0.31 s, when the fade-in is over, at 1.90 s, during
    // the fade-out, at 1.99 s, when the label is still there, and at 2.01 s, when it is gone.
    step(0.31f);
    EXPECT_EQ(label->getOpacity(), 255);
    step(1.59f);
    EXPECT_LT(label->getOpacity(), 255);
    step(0.09f);
    EXPECT_EQ(label->getParent(), c);
    // One tick is still to come, so the full rise of 25.6 points is checked loosely.
    EXPECT_NEAR(label->getPosition().y, 10 + 0.4f * kTile, 0.5f);
    step(0.02f);
    EXPECT_EQ(label->getParent(), nullptr);
}

// A label of an unknown kind would never finish: the request is refused
// and the pools keep what they hold.
TEST_F(CRVRiseLabelControlTest, AnUnknownKindIsRefusedAndTakesNothingFromThePools) {
    CRVRiseLabelControl* c = control();
    ASSERT_EQ(c->pooledLabels(), 1u);
    // The values lie on both sides of the known kinds, so a check of only the upper or the lower
    // bound would not be enough.
    for (int kind : {7, -1, 4}) {
        RiseParam r;
        r.kind = kind;
        c->add(3, Point(40, 40), 1, &r);
        c->add("!!", Point(40, 40), 1, &r);
        // The wrapped form has to refuse before it takes anything: a wrap left behind would show
        // up as a child or in the decoration pool.
        EXPECT_EQ(c->addInWrap(3, Point(40, 40), 1, &r), -1) << kind;
        EXPECT_EQ(c->getChildrenCount(), 0u) << kind;
        EXPECT_EQ(c->pooledLabels(), 1u) << kind;
        EXPECT_EQ(c->pooledDecorations(CRVRiseLabelControl::kWrapName), 0u) << kind;
    }
    // A known kind still takes the pooled label.
    RiseParam r;
    r.kind = RiseParam::kStraight;
    c->add(3, Point(40, 40), 1, &r);
    EXPECT_EQ(c->getChildrenCount(), 1u);
    EXPECT_EQ(c->pooledLabels(), 0u);
}

TEST_F(CRVRiseLabelControlTest, LabelsAreReusedFirstInFirstOut) {
    CRVRiseLabelControl* c = control();
    c->add(1, Point(), 1, nullptr);
    prime();
    engine::Node* first = c->getChildren()[0];
    c->add(2, Point(), 1, nullptr);
    prime(); // the pool is empty: a new label
    engine::Node* second = c->getChildren()[1];
    EXPECT_NE(first, second);
    EXPECT_EQ(second->getTag(), CRVRiseLabelControl::kLabelTag);
    // Both jumps last about 0.89 s, so one second returns both labels, the older one first.
    step(1.0f);
    EXPECT_EQ(c->pooledLabels(), 2u);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    c->add(3, Point(), 1, nullptr);
    prime();
    // The label that came back first goes out first. A pool that worked as a stack would hand out
    // the second one here.
    EXPECT_EQ(c->getChildren()[0], first);
    c->add(4, Point(), 1, nullptr);
    prime();
    EXPECT_EQ(c->getChildren()[1], second);
    EXPECT_EQ(c->pooledLabels(), 0u);
}

TEST_F(CRVRiseLabelControlTest, AWrappedNumberCarriesADecorationAndComesApartIntoThePools) {
    CRVRiseLabelControl* c = control(CRVRiseLabelControl::kCritical);
    // The picture has to be on disk before insertDecorate() asks for it by name.
    engine::test::writeSheet(m_dir + "/fonts"); // "sheet.png", 64 x 32
    c->add(9, Point(), 1, nullptr);
    prime();
    const int index = c->addInWrap(-250, Point(100, 100), 1, nullptr);
    prime();
    // addInWrap() returns the position among the control's children; the plain label added above
    // holds position 0. insertDecorate() needs this index, and it is valid only until a child
    // before it finishes and leaves.
    EXPECT_EQ(index, 1);
    engine::Node* wrap = c->getChildren()[1];
    EXPECT_EQ(wrap->getTag(), CRVRiseLabelControl::kWrapTag);
    EXPECT_EQ(wrap->getStringTag(), "Wrap");
    ASSERT_EQ(wrap->getChildrenCount(), 1u);
    auto* label = dynamic_cast<engine::BitmapFontLabel*>(wrap->getChildren()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "250");
    EXPECT_EQ(wrap->getContentSize(), label->getContentSize());
    // The wrap takes the label's size and holds the label on its own anchor point, so the pair
    // moves and scales like a plain label.
    EXPECT_EQ(label->getPosition(), wrap->getAnchorPointInPoints());

    EXPECT_EQ(c->insertDecorate(index, "sheet.png", Point(1, 0), 0.5f, 2), -1);
    // Both calls return -1, so the number of children, not the result, shows that only the first
    // one added a picture.
    EXPECT_EQ(c->insertDecorate(9, "sheet.png", Point(1, 0), 0.5f, 2), -1) << "no child there";
    ASSERT_EQ(wrap->getChildrenCount(), 2u);
    engine::Node* decorate = wrap->getChildren()[1];
    EXPECT_EQ(decorate->getTag(), CRVRiseLabelControl::kDecorateTag);
    EXPECT_EQ(decorate->getStringTag(), "fonts/sheet.png");
    const engine::Size w = wrap->getContentSize();
    // Just right of the number, vertically centred: 64 x 32 at scale 0.5.
    EXPECT_NEAR(decorate->getPosition().x, w.width * 0.5f + (w.width + 32) * 0.5f, 1e-3f);
    EXPECT_NEAR(decorate->getPosition().y, w.height * 0.5f, 1e-3f);

    step(1.0f);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(wrap->getChildrenCount(), 0u);
    // The wrap is taken apart when its motion ends: its label joins the plain one in the label
    // pool, while the wrap and the picture each go to a pool named by their string tag.
    EXPECT_EQ(c->pooledLabels(), 2u);
    EXPECT_EQ(c->pooledDecorations("Wrap"), 1u);
    EXPECT_EQ(c->pooledDecorations("fonts/sheet.png"), 1u);

    // The next wrapped number reuses the wrap and the picture.
    EXPECT_EQ(c->addInWrap(7, Point(), 1, nullptr), 0);
    EXPECT_EQ(c->getChildren()[0], wrap);
    c->insertDecorate(0, "sheet.png", Point(-1, 0), 1, 0);
    EXPECT_EQ(wrap->getChildren()[1], decorate);
    EXPECT_EQ(c->pooledDecorations("Wrap"), 0u);
    EXPECT_EQ(c->pooledDecorations("fonts/sheet.png"), 0u);
    // Side -1 mirrors the offset. At scale 1 the picture is 64 wide, so its centre lies 32 points
    // left of the number's edge at 0.
    EXPECT_NEAR(decorate->getPosition().x,
                wrap->getContentSize().width * 0.5f - (wrap->getContentSize().width + 64) * 0.5f, 1e-3f);
}

// What the units ask of the armies: a number in the control of its type,
// in its motion, with its picture beside it.
TEST_F(CRVRiseLabelControlTest, TheArmiesShowAUnitsNumberInTheControlOfItsType) {
    engine::test::writeSheet(m_dir + "/fonts");
    CRVRiseLabelControl* plain = control(CRVRiseLabelControl::kDamage);
    CRVRiseLabelControl* critical = control(CRVRiseLabelControl::kCritical);
    CRVBattleArmyServices::RiseNumber number;
    number.type = CRVRiseLabelControl::kCritical;
    number.number = -40;
    number.mapPoint = Point(100, 100);
    number.level = 1;
    number.decoration = "sheet.png";
    number.decorationSide = Point(1, 0);
    number.decorationScale = 0.35f;
    // The type picks the control from the registry. Because a decoration is set, the number goes
    // into a wrap that can carry it; without one, as below, it is a plain label.
    BattleArmyServices::shared()->riseNumber(number);
    ASSERT_EQ(critical->getChildrenCount(), 1u);
    engine::Node* wrap = critical->getChildren()[0];
    EXPECT_EQ(wrap->getTag(), CRVRiseLabelControl::kWrapTag);
    ASSERT_EQ(wrap->getChildrenCount(), 2u);
    EXPECT_EQ(wrap->getChildren()[1]->getStringTag(), "fonts/sheet.png");
    EXPECT_FLOAT_EQ(wrap->getChildren()[1]->getScale(), 0.35f);
    EXPECT_EQ(plain->getChildrenCount(), 0u);

    number.type = CRVRiseLabelControl::kDamage;
    number.decoration = nullptr;
    BattleArmyServices::shared()->riseNumber(number);
    ASSERT_EQ(plain->getChildrenCount(), 1u);
    EXPECT_EQ(plain->getChildren()[0]->getTag(), CRVRiseLabelControl::kLabelTag);
    // A type with no registered control is ignored, so the total stays at the two labels shown
    // before.
    number.type = 9; // no control of that type
    BattleArmyServices::shared()->riseNumber(number);
    EXPECT_EQ(plain->getChildrenCount() + critical->getChildrenCount(), 2u);
}

TEST_F(CRVRiseLabelControlTest, WithoutItsFontAControlShowsNothing) {
    // A missing font still yields a control, but one with an empty pool. Requests to it do
    // nothing, and addInWrap() reports -1 as it does for an unknown kind.
    CRVRiseLabelControl* c = CRVRiseLabelControl::create(CRVRiseLabelControl::kBonus, "missing.fnt", 0.8f);
    m_pMap->addChild(c);
    EXPECT_EQ(c->pooledLabels(), 0u);
    c->add(12, Point(), 1, nullptr);
    EXPECT_EQ(c->addInWrap(12, Point(), 1, nullptr), -1);
    EXPECT_EQ(c->getChildrenCount(), 0u);
}

TEST_F(CRVRiseLabelControlTest, CreatingARegisteredTypeAgainEmptiesTheSameControl) {
    CRVRiseLabelControl* c = control();
    c->add(1, Point(), 1, nullptr);
    prime();
    c->add(2, Point(), 1, nullptr);
    prime();
    EXPECT_EQ(CRVRiseLabelControl::create(CRVRiseLabelControl::kDamage, "other.fnt", 2), c);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(c->pooledLabels(), 0u) << "labels in flight are dropped";
    // The registered control keeps its first font and "other.fnt" is ignored. To change the font
    // of a type, the registry has to be purged first.
    EXPECT_EQ(c->getFontFile(), "fonts/digits.fnt");
    CRVRiseLabelControl::purge();
    EXPECT_EQ(CRVRiseLabelControl::node(CRVRiseLabelControl::kDamage), nullptr);
}

TEST_F(CRVRiseLabelControlTest, ControlsFollowTheRelativeNode) {
    CRVRiseLabelControl* c = control();
    c->setPosition(30, 40);
    engine::Node* camera = engine::Node::create();
    camera->setPosition(100, 0);
    m_pMap->addChild(camera);
    CRVRiseLabelControl::setRelativeNode(camera);
    // The offset is taken when the relative node is set: (30, 40) minus (100, 0) is (-70, 40).
    EXPECT_EQ(c->getStartPoint(), Point(-70, 40));
    camera->setPosition(150, 10);
    c->update(0.016f);
    // Each update adds the node's current position to that offset: (-70, 40) plus (150, 10) is
    // (80, 50). Without a relative node the control stays where it was last put, as the checks
    // below show.
    EXPECT_EQ(c->getPosition(), Point(80, 50));
    CRVRiseLabelControl::setRelativeNode(nullptr);
    camera->setPosition(0, 0);
    c->update(0.016f);
    EXPECT_EQ(c->getPosition(), Point(80, 50));
}

} // namespace

namespace {

// A damage number of level 1 halfway through its jump, over a dark frame.
// VEK2_UPDATE_GOLDEN=1 rewrites tests/battle/army/golden/.
TEST_F(CRVRiseLabelControlTest, ACriticalNumberMidFlight) {
    CRVRiseLabelControl* c = CRVRiseLabelControl::create("digits.fnt", 4.0f);
    m_pScene->addChild(c);
    RiseParam r;
    r.level = 1;
    c->add(-1234, Point(40, 30), -1, &r);
    prime();
    // A jump of level 1 fades out over 0.9 s, so this is its midpoint.
    step(0.45f);
    // The control is drawn by itself, and the frame has to be presented before its pixels are
    // read.
    beginFrame();
    c->visit();
    m_context->present();
    EXPECT_TRUE(
        engine::test::matchesGolden(m_context->readPixels(), "tests/battle/army/golden/rise_label_jump.png"));
}

} // namespace
