/*
 * Tests the recording of tracked integers as JSON text and their replay. While recording, track()
 * passes its value through and stores it under a name and an index, and getRecord() hands out the
 * text. In replay mode, once a text is loaded, track() ignores the live value and returns the
 * stored one, or the default if there is none. The mode is set before the text is loaded, and the
 * shared instances are purged after each test so that neither carries over.
 */
#include "src/battle/field/CRVRecord.h"

#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

namespace {

class RecordTest : public ::testing::Test {
protected:
    void TearDown() override {
        CRVRecord::purge();
        CRVSpriteConfigManager::purge();
    }
    // Fetched anew for each test, since the one before was destroyed in TearDown().
    CRVRecord* record = CRVRecord::share();
};

} // namespace

TEST_F(RecordTest, RecordedSeedTextIsExact) {
    record->setRecordMode(CRVRecord::Recording);
    EXPECT_EQ(record->getRecord(), "{\"Track\":{}}");
    EXPECT_EQ(record->track("Seed", 0, 1234, 0), 1234);
    EXPECT_EQ(record->getRecord(), "{\"Track\":{\"Seed\":{\"0\":1234}}}");
}

TEST_F(RecordTest, DefaultValuesAreNotStoredAndReplayAsDefault) {
    record->setRecordMode(CRVRecord::Recording);
    // The value equals the default of 0, so it is passed through but left out of the text.
    EXPECT_EQ(record->track("Seed", 0, 0, 0), 0);
    const std::string text = record->getRecord();
    EXPECT_EQ(text, "{\"Track\":{}}");
    record->setRecordMode(CRVRecord::Replaying);
    record->loadText("{\"Track\":{\"Other\":{\"0\":5}}}", "track");
    // The tracked name is missing: a failed check, and the default.
    EXPECT_EQ(record->track("Seed", 0, 99, 0), 0);
}

TEST_F(RecordTest, ReplayGivesTheRecordedValuesBack) {
    record->setRecordMode(CRVRecord::Recording);
    record->track("Seed", 0, 777, 0);
    record->track("Seed", 3, -5, 0);
    const std::string text = record->getRecord();
    record->setRecordMode(CRVRecord::Replaying);
    record->loadText(text.c_str(), "track");
    // The live value 1 differs from both recorded ones, so a value merely passed through would
    // show.
    EXPECT_EQ(record->track("Seed", 0, 1, 0), 777);
    EXPECT_EQ(record->track("Seed", 3, 1, 0), -5);
    EXPECT_EQ(record->track("Seed", 4, 1, 42), 42); // absent index: the default
    EXPECT_EQ(record->getRecord(), "");             // replaying hands out no text
}

TEST_F(RecordTest, ReAddingAnIndexKeepsOneMember) {
    record->NewRecord(true);
    record->addValue("Seed", 0, 1);
    record->addValue("Seed", 0, 2);
    record->addValue("Wave", 1, 3);
    EXPECT_EQ(record->getRecord(), "{\"Track\":{\"Seed\":{\"0\":2},\"Wave\":{\"1\":3}}}");
}

TEST_F(RecordTest, ModesOffAndWithoutDocument) {
    EXPECT_EQ(record->track("Seed", 0, 5, 0), 5); // off: passed through
    EXPECT_EQ(record->getRecord(), "");
    record->addValue("Seed", 0, 5); // no document: nothing
    record->setRecordMode(CRVRecord::Recording);
    record->setRecordMode(CRVRecord::Off);
    EXPECT_EQ(record->track("Seed", 0, 9, 0), 9);
    EXPECT_EQ(record->getRecord(), "");
}

TEST_F(RecordTest, ReplayTextFromOutsideCarriesOnlyIntegerTracks) {
    record->setRecordMode(CRVRecord::Replaying);
    // Of the members of Seed just "0" has a whole number under a numeric index. The string, the
    // 1.5, the index x and the nested object are dropped, and so are the array Bad and everything
    // outside Track.
    record->loadText("{\"Track\":{\"Seed\":{\"0\":11,\"1\":\"text\",\"x\":3,\"2\":1.5,\"3\":{\"deep\":1}},"
                     "\"Bad\":[1,2]},\"Other\":{\"Evil\":{\"0\":1}}}",
                     "track");
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(5);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->find("Seed"), nullptr);
    EXPECT_EQ(record->track("Seed", 0, 0, 0), 11);
    // -1 is the default given here, so it shows that nothing was stored for the index.
    EXPECT_EQ(record->track("Seed", 1, 0, -1), -1);
    EXPECT_EQ(record->track("Seed", 2, 0, -1), -1);
    EXPECT_EQ(set->find("Evil"), nullptr);
    EXPECT_EQ(set->find("Bad"), nullptr);
    EXPECT_EQ(set->find("Seed_3"), nullptr);
    EXPECT_FALSE(record->readText("not json"));
    EXPECT_FALSE(record->readText("[1,2]"));
}

TEST_F(RecordTest, RecordFileNamesStayInTheRecordFolder) {
    for (const char* bad : {"../secret", "a/b", "..", "", "x\\y"})
        EXPECT_FALSE(record->readFile(bad)) << bad;
    EXPECT_FALSE(record->readFile(nullptr));
}

TEST_F(RecordTest, ReplayTextNestedDeeperThanTheLimitIsRefused) {
    record->setRecordMode(CRVRecord::Replaying);
    std::string lines;
    engine::LogHook old = engine::setLogHook([&lines](const char* line) { lines += line; });
    // A parser that recurses for each bracket could run out of stack at 300000 levels, so the
    // depth has to be checked first.
    const std::string deep = "{\"Track\":" + std::string(300000, '[') + std::string(300000, ']') + "}";
    EXPECT_FALSE(record->readText(deep.c_str()));
    // The hook refers to the local string lines, so it must be replaced before lines goes out of
    // scope.
    engine::setLogHook(old);
    EXPECT_NE(lines.find("refused the replay text: nested deeper than 256 levels"), std::string::npos);
    EXPECT_TRUE(record->readText("{\"Track\":{\"Seed\":{\"0\":7}}}"));
}
