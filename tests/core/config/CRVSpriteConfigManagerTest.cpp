/*
 * Loads configuration through the shared store and checks the sets kept in its numbered slots. In
 * load() the second argument is the slot and the third the format: 0 reads an XML file, 1 a JSON
 * file and 2 takes the source itself as JSON text. It answers 1 if something was loaded and 0 if
 * not. Further loads into a slot add to the set already there until remove() or purge() drops it.
 */
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/config/CRVConfigJson.h"
#include "src/core/config/CRVConfigXml.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

class ConfigStoreTest : public ::testing::Test {
protected:
    // The store is shared by the whole process, so without purge() the sets of one test would show
    // up in the next.
    void TearDown() override {
        CRVSpriteConfigManager::purge();
        for (const std::string& path : files)
            std::remove(path.c_str());
    }
    // The temporary stream closes at the end of its statement, so the file is complete before a
    // test loads it. Binary mode keeps the bytes exactly as given.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::string path = ::testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        files.push_back(path);
        return path;
    }
    // Asks for the store on each call, so no pointer is held across a purge().
    CRVSpriteConfigManager* store() { return CRVSpriteConfigManager::share(); }

    LogCapture capture;
    std::vector<std::string> files;
};

// Archer has no nComboNum of its own and takes it, with the increment, from Soldier through
// sBaseItem.
const char* kUnitsXml = "<config><units><Soldier><nComboNum>100</nComboNum><nComboNum_PLv>10</nComboNum_PLv>"
                        "</Soldier><Archer><sBaseItem>Soldier</sBaseItem><fRange>2.5</fRange></Archer>"
                        "</units></config>";

TEST_F(ConfigStoreTest, XmlFileIntoASlot) {
    const std::string path = writeFile("vek2_units.xml", kUnitsXml);
    EXPECT_EQ(store()->load(path.c_str(), 0, 0), 1);
    CRVSpriteConfig* set = store()->getSpriteConfig(0);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->find("Archer"), nullptr);
    // 100 + 2 * 10 = 120, with both numbers inherited from Soldier.
    EXPECT_EQ(set->find("Archer")->getInt("nComboNum", 3, 0), 120);
    EXPECT_FLOAT_EQ(set->find("Archer")->getFloat("fRange", 0), 2.5f);
}

TEST_F(ConfigStoreTest, LoadingAgainCoversEveryItem) {
    // Only the second load meets existing items, so each covering message appears once and the set
    // still holds two items.
    const std::string path = writeFile("vek2_units.xml", kUnitsXml);
    store()->load(path.c_str(), 0, 0);
    store()->load(path.c_str(), 0, 0);
    EXPECT_EQ(
        capture.countLines(
            "CRVSpriteConfig::createItem !!! the config item Soldier already exists, it will be covered"),
        1);
    EXPECT_EQ(
        capture.countLines(
            "CRVSpriteConfig::createItem !!! the config item Archer already exists, it will be covered"),
        1);
    EXPECT_EQ(store()->getSpriteConfig(0)->getItems().size(), 2u);
    // The lookup by name finds the items that covered the old ones.
    CRVSpriteConfig* set = store()->getSpriteConfig(0);
    EXPECT_EQ(set->find("Archer"), set->getItems().at("Archer").get());
    EXPECT_EQ(set->find("Archer")->getInt("nComboNum", 3, 0), 120);
}

TEST_F(ConfigStoreTest, JsonFileAndText) {
    const std::string path = writeFile("vek2_level.json", R"({"g":{"Level":{"nWave":3}}})");
    // Both loads go to slot 5, once from a file and once from text, and the items of both end up
    // in one set.
    EXPECT_EQ(store()->load(path.c_str(), 5, 1), 1);
    EXPECT_EQ(store()->load(R"({"g":{"Troops":{"lsNames":["a","b"]}}})", 5, 2), 1);
    CRVSpriteConfig* set = store()->getSpriteConfig(5);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->find("Level")->getInt("nWave", 0), 3);
    EXPECT_EQ(set->find("Troops")->getListString("lsNames", {}), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ConfigStoreTest, LoadAnswersWhetherItLoaded) {
    // An empty object counts as loaded although it brings no items, while a document of the wrong
    // shape, a missing file, a null source or the unknown format 3 does not. The last two cases
    // fail after "{}" has loaded, and the set in slot 5 outlives them.
    const std::string noConfig = writeFile("vek2_noconfig.xml", "<settings/>");
    const struct {
        const char* source;
        int format;
        int result;
    } cases[] = {
        {nullptr, 2, 0},
        {"/nonexistent/file.xml", 0, 0},
        {noConfig.c_str(), 0, 0},
        {"[1,2]", 2, 0},
        {"{", 2, 0},
        {"{}", 2, 1},
        {"/nonexistent/f.json", 1, 0},
        {"{}", 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store()->load(c.source, 5, c.format), c.result)
            << (c.source ? c.source : "null") << " " << c.format;
    EXPECT_NE(store()->getSpriteConfig(5), nullptr) << "the slot keeps its set";
}

TEST_F(ConfigStoreTest, SlotsOutsideTheRangeAreReported) {
    // Four calls with a slot outside the range, four reports: load(), getSpriteConfig() and
    // remove() each check the number.
    EXPECT_EQ(store()->load("{}", 8, 2), 0);
    EXPECT_EQ(store()->load("{}", -1, 2), 0);
    EXPECT_EQ(store()->getSpriteConfig(8), nullptr);
    store()->remove(-1);
    EXPECT_EQ(capture.asserts.size(), 4u);
}

TEST_F(ConfigStoreTest, RemoveEmptiesASlot) {
    store()->load(R"({"g":{"A":{"nX":1}}})", 5, 2);
    ASSERT_NE(store()->getSpriteConfig(5), nullptr);
    store()->remove(5);
    EXPECT_EQ(store()->getSpriteConfig(5), nullptr);
    // Removing a slot that is already empty changes nothing. The load that follows starts a new
    // set, so item A does not come back.
    store()->remove(5);
    EXPECT_EQ(store()->getSpriteConfig(5), nullptr);
    store()->load(R"({"g":{"B":{"nX":2}}})", 5, 2);
    ASSERT_NE(store()->getSpriteConfig(5), nullptr);
    EXPECT_EQ(store()->getSpriteConfig(5)->find("A"), nullptr);
    EXPECT_EQ(store()->getSpriteConfig(1), nullptr);
}

TEST_F(ConfigStoreTest, PurgeGivesAnEmptyStore) {
    // "{}" is enough to give slot 2 a set, which makes the null after purge() meaningful.
    store()->load("{}", 2, 2);
    CRVSpriteConfigManager::purge();
    EXPECT_EQ(store()->getSpriteConfig(2), nullptr);
}

} // namespace
