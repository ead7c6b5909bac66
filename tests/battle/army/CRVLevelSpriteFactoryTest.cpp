// The wave spawner that plays a level's waves from an XML file.
#include "src/battle/army/CRVLevelSpriteFactory.h"

#include "ArmyTestSupport.h"
#include "tests/core/resource/TempDir.h"

#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A factory whose units are names in a list and whose map holds what the
// test says.
class RecordingFactory : public CRVLevelSpriteFactory {
public:
    // The new factory is autoreleased, so it lives until the pool drains unless the caller retains
    // it, as load() does.
    static RecordingFactory* create() {
        auto* factory = new RecordingFactory();
        factory->init();
        factory->autorelease();
        return factory;
    }
    // Starts at 1 because an empty map cuts a wave's end wait short and ends a finished level. A
    // test sets it to 0 when it wants that.
    int mapUnits = 1;
    std::vector<std::string> spawned;

protected:
    void createWaveSprite(XmlNode* sprite) override {
        // The name is taken together with its length, so the text need not end where the name
        // does.
        spawned.emplace_back(sprite->name(), sprite->name_size());
    }
    int mapUnitCount() const override { return mapUnits; }
};

// A null width, endWait or times leaves its element out of the XML, while null sprites still write
// an empty Sprites element.
struct WaveRow {
    const char* width;
    const char* endWait;
    const char* times;
    const char* sprites; // "<A><InTime>0.1</InTime></A>..."
};

std::string levelXml(const std::vector<WaveRow>& waves) {
    std::string xml = "<Level><ListCRVWave>";
    for (const WaveRow& w : waves) {
        xml += "<CRVWave>";
        if (w.width) xml += std::string("<WaveWidth>") + w.width + "</WaveWidth>";
        if (w.endWait) xml += std::string("<WaitingEndTime>") + w.endWait + "</WaitingEndTime>";
        if (w.times) xml += std::string("<doTimes>") + w.times + "</doTimes>";
        xml += std::string("<Sprites>") + (w.sprites ? w.sprites : "") + "</Sprites></CRVWave>";
    }
    return xml + "</ListCRVWave></Level>";
}

class LevelSpriteFactoryTest : public ::testing::Test {
protected:
    RecordingFactory* load(const std::string& xml) {
        RecordingFactory* factory = RecordingFactory::create();
        // This reference keeps the factory alive whatever the pool does, and TearDown gives it
        // back through m_factories. The level is loaded before the factory is made active.
        factory->retain();
        m_factories.push_back(factory);
        EXPECT_TRUE(factory->loadLevel(m_dir.write("level.dwq", xml)));
        factory->setActive(true);
        return factory;
    }
    void TearDown() override {
        for (RecordingFactory* factory : m_factories)
            factory->release();
    }
    static void run(CRVLevelSpriteFactory* factory, float seconds, float dt = 0.05f) {
        // The small slack absorbs the rounding of the summed steps: 0.7 seconds at 0.05 must make
        // 14 updates and not a 15th.
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            factory->update(dt);
    }
    engine::ThreadAutoreleasePool m_pool;
    TempDir m_dir;
    std::vector<RecordingFactory*> m_factories;
};

TEST_F(LevelSpriteFactoryTest, AWaveOfThreeTimesPlaysThriceBeforeTheNext) {
    RecordingFactory* factory =
        load(levelXml({{"1", "0", "3", "<A><InTime>0.1</InTime></A><B><InTime>0.5</InTime></B>"},
                       {"1", "0", "1", "<C><InTime>0</InTime></C>"}}));
    // Each play lasts 1 second. At 0.7 the first is under way with both sprites out, and the count
    // already includes it. At 2.9 the third play has passed its B at 0.5, and C follows once that
    // play is over, making 3 x 2 + 1 = 7 spawns.
    run(factory, 0.7f);
    EXPECT_EQ(factory->spawned, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(factory->getRepeatCount(), 1);
    run(factory, 2.2f);
    EXPECT_EQ(factory->spawned, (std::vector<std::string>{"A", "B", "A", "B", "A", "B"}));
    EXPECT_EQ(factory->getRepeatCount(), 3);
    run(factory, 1.2f);
    EXPECT_EQ(factory->spawned.back(), "C");
    EXPECT_EQ(factory->spawned.size(), 7u);
    run(factory, 1.0f);
    EXPECT_TRUE(factory->isActive()) << "the map still holds units";
    factory->mapUnits = 0;
    run(factory, 0.1f);
    EXPECT_FALSE(factory->isActive()) << "every wave done and the map empty ends the level";
}

TEST_F(LevelSpriteFactoryTest, AnEmptyMapEndsAWaveBeforeItsEndWait) {
    RecordingFactory* factory = load(levelXml(
        {{"6", "5", "1", "<A><InTime>0</InTime></A>"}, {"1", "0", "1", "<B><InTime>0</InTime></B>"}}));
    run(factory, 0.2f);
    EXPECT_EQ(factory->spawned, (std::vector<std::string>{"A"}));
    factory->mapUnits = 0;
    run(factory, 0.2f);
    EXPECT_EQ(factory->spawned, (std::vector<std::string>{"A"}))
        << "the wave's length (6 - 5 s) has not passed";
    // The map is filled again at 0.4 seconds, before the wave's length of 1 second is over; left
    // empty, it would end the wave at that point. The next 3 seconds lead into the end wait, where
    // emptying the map brings B within 0.2 seconds.
    factory->mapUnits = 1;
    run(factory, 3.0f);
    EXPECT_EQ(factory->spawned, (std::vector<std::string>{"A"})) << "units left: the end wait runs";
    factory->mapUnits = 0;
    run(factory, 0.2f);
    EXPECT_EQ(factory->spawned, (std::vector<std::string>{"A", "B"}));
}

TEST_F(LevelSpriteFactoryTest, WavePercentsAreRunningSharesOfTheLevel) {
    // Shares: max(0, width - end wait) x times; a missing element reads 0.
    RecordingFactory* factory = load(levelXml({{"10", "2", "1", nullptr},
                                               {"5", "7", "1", nullptr},
                                               {"4", "0", "2", nullptr},
                                               {"3", nullptr, nullptr, nullptr},
                                               {"1", "0", "3", nullptr}}));
    // The shares are 8, 0 (5 - 7 is below zero), 4 x 2 = 8, 0 (no times given) and 3, which add up
    // to 19. The running sums 8, 8, 16, 16 and 19 give 42, 42, 84, 84 and 100, rounded down.
    const int expected[] = {8 * 100 / 19, 8 * 100 / 19, 16 * 100 / 19, 16 * 100 / 19, 100};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(factory->wavePercentAt(i), expected[i]) << "wave " << i;
    // An index past the last wave gives -1.
    EXPECT_EQ(factory->wavePercentAt(5), -1);
}

TEST_F(LevelSpriteFactoryTest, ALevelWithoutWavesEndsWhenTheMapIsEmpty) {
    // An empty wave list and a level without any list have to behave alike.
    for (const char* xml : {"<Level><ListCRVWave/></Level>", "<Level/>"}) {
        RecordingFactory* factory = load(xml);
        run(factory, 1.0f);
        EXPECT_TRUE(factory->isActive()) << xml;
        factory->mapUnits = 0;
        run(factory, 0.05f);
        EXPECT_FALSE(factory->isActive()) << xml;
        EXPECT_TRUE(factory->spawned.empty());
    }
}

TEST_F(LevelSpriteFactoryTest, FilesThatCannotBeReadAreRefused) {
    // This factory is made directly because load() expects the file to be accepted. It is not
    // retained, so the pool alone keeps it.
    RecordingFactory* factory = RecordingFactory::create();
    EXPECT_FALSE(factory->loadLevel(m_dir.file("missing.dwq")));
    EXPECT_FALSE(factory->loadLevel(m_dir.write("empty.dwq", "")));
    EXPECT_FALSE(factory->loadLevel(m_dir.write("broken.dwq", "<Level><ListCRVWave>")));
    // Two thousand nested elements, none of them closed: loading must come back with a refusal
    // however deep the text goes.
    std::string deep;
    for (int i = 0; i < 2000; ++i)
        deep += "<a>";
    EXPECT_FALSE(factory->loadLevel(m_dir.write("deep.dwq", deep)));
    factory->setActive(true);
    factory->update(0.1f); // nothing loaded: the tree finds no wave and waits for an empty map
    EXPECT_TRUE(factory->isActive());
}

TEST_F(LevelSpriteFactoryTest, ThePocketWatchHoldsTheNextWave) {
    RecordingFactory* factory = load(levelXml({{"1", "0", "1", "<A><InTime>0</InTime></A>"}}));
    // The watch holds the wave for half a second. Nothing has come after 0.45 seconds, and by 0.65
    // A is out, although its own InTime is 0.
    factory->setTimePocketWatch(0.5f);
    run(factory, 0.45f);
    EXPECT_TRUE(factory->spawned.empty());
    run(factory, 0.2f);
    EXPECT_EQ(factory->spawned, (std::vector<std::string>{"A"}));
}

} // namespace

namespace {

using army_test::ArmyBattleTest;

// Uses the real factory on a battle field, so the units left are counted by the map and not set by
// the test.
class LevelSpriteFactoryOnFieldTest : public ArmyBattleTest {};

TEST_F(LevelSpriteFactoryOnFieldTest, TheFieldsChildWaitsForTheMapAndIsCleanedWithTheBattle) {
    TempDir dir;
    CRVLevelSpriteFactory* factory = CRVLevelSpriteFactory::node();
    ASSERT_TRUE(factory->loadLevel(dir.write("level.dwq", levelXml({{"1", "0", "1", nullptr}}))));
    // The field knows the factory by this tag, which is how clearGameData() at the end of the test
    // reaches it.
    m_pField->addChild(factory, 0, lua_RVBattleField::kLevelSpriteFactoryTag);
    CRVMapCount& count = map()->getMapCount();
    // The last argument enters the tower in the map's count, and the same call with false takes it
    // out again.
    count.dealWithSprite(8, "tower", true);
    factory->setActive(true);
    // Forty updates make 2 seconds, twice the wave's length, so the tower is all that still holds
    // the level open.
    for (int i = 0; i < 40; ++i)
        factory->update(0.05f);
    EXPECT_TRUE(factory->isActive()) << "a building still stands";
    count.dealWithSprite(8, "tower", false);
    factory->update(0.05f);
    EXPECT_FALSE(factory->isActive());

    // A factory that has finished one level can load another and be made active again. No update
    // runs before the field is cleared, so it is the clearing that stops it.
    ASSERT_TRUE(factory->loadLevel(dir.write("level.dwq", levelXml({{"1", "0", "1", nullptr}}))));
    factory->setActive(true);
    m_pField->clearGameData();
    EXPECT_FALSE(factory->isActive());
    EXPECT_EQ(factory->wavePercentAt(0), -1) << "the level file is forgotten";
}

} // namespace
