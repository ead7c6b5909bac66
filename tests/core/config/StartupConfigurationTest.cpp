/*
 * Loads the same configuration texts in several storage forms and checks that the resulting sets
 * give the same answers. Helpers compress or scramble the texts, a test points the file utilities
 * at them, loads through the shared CRVSpriteConfigManager and then reads the sets back by slot
 * number. The manager, the resource pack pool and the file utilities are shared by the whole
 * process, so search paths and pack have to be in place before a load, and TearDown purges all
 * three to keep one test's state out of the next.
 */
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/config/ZRNSpriteConfigManager.h"
#include "src/core/resource/LzmaContainer.h"
#include "src/core/resource/qelEncrypt.h"
#include "src/core/resource/qelFileUtils.h"
#include "src/core/resource/qelPackResPool.h"
#include "tests/core/resource/PackBuilder.h"
#include "tests/core/resource/TempDir.h"

#include "ConfigTestSupport.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// packageInEveryForm picks the form of a file by its index here and stops at 10. Reordering the
// list changes which file is tested in which form, and an eleventh entry needs a higher loop bound
// there.
const char* kStartupFiles[] = {
    "map/global_config.xml", "map/sprite_config.xml",     "map/evil_config.xml",  "map/hero_config.xml",
    "map/boss_config.xml",   "map/plugin_config.xml",     "map/skill_config.xml", "map/coop_config.xml",
    "map/gear_config.xml",   "map/appearance_config.xml",
};

std::string fixtureDir() {
    return std::string(VEK2_SOURCE_DIR) + "/tests/core/config/data";
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// lzma_compress_buffer_to_file writes to a path, so the container goes through a temporary file
// and is read back as bytes. A failed compression gives an empty string, not a test failure.
std::string containerOf(const std::string& text) {
    TempDir dir;
    const std::string path = dir.file("packed");
    if (!lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                      path.c_str()))
        return {};
    const std::vector<unsigned char> bytes = TempDir::read(path);
    return {bytes.begin(), bytes.end()};
}

// Scrambles a copy and then appends the marker in the clear. Appending first would scramble the
// marker along with the content.
std::string scrambledOf(const std::string& content) {
    std::string bytes = content;
    qelEncryptMemory(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), kQelFileKey,
                     kQelFileKeyLength);
    return bytes + kQelFileMarker;
}

class StartupConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override { scratch = fs::path(::testing::TempDir()) / "vek2_config_startup"; }
    // The scratch folder goes last, after the shared objects that were reading from it. remove_all
    // accepts a folder that was never created, as in the tests that don't write there.
    void TearDown() override {
        CRVSpriteConfigManager::purge();
        qelPackResPool::purge();
        engine::FileUtils::purgeFileUtils();
        fs::remove_all(scratch);
    }
    void searchIn(const std::string& dir) { engine::FileUtils::sharedFileUtils()->setSearchPaths({dir}); }
    // Copies every start-up file into the scratch folder as a compressed container.
    void packFixtures() {
        // The listed names all start with "map/", so that folder has to exist before the first
        // container is written into it.
        fs::create_directories(scratch / "map");
        for (const char* name : kStartupFiles) {
            const std::string text = readWhole(fs::path(fixtureDir()) / name);
            // A failed ASSERT_TRUE leaves this helper but not the calling test, which goes on to
            // its load with the failure already recorded.
            ASSERT_TRUE(lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(text.data()),
                                                     text.size(), (scratch / name).c_str()));
        }
    }
    // A package whose start-up files come in every form: scrambled, compressed,
    // compressed then scrambled, and from the resource pack (plain,
    // compressed and scrambled), read through the system's file utilities.
    void packageInEveryForm(TempDir& package) {
        // The first four files stay loose under assets/, with index 3 as the plain one. For index
        // 2 the container is built first and scrambled second, so reading it means unscrambling
        // before decompressing.
        auto fixture = [](const char* name) { return readWhole(fs::path(fixtureDir()) / name); };
        package.write(std::string("assets/") + kStartupFiles[0], scrambledOf(fixture(kStartupFiles[0])));
        package.write(std::string("assets/") + kStartupFiles[1], containerOf(fixture(kStartupFiles[1])));
        package.write(std::string("assets/") + kStartupFiles[2],
                      scrambledOf(containerOf(fixture(kStartupFiles[2]))));
        package.write(std::string("assets/") + kStartupFiles[3], fixture(kStartupFiles[3]));
        PackBuilder pack;
        // The remainder picks the form: 4 and 7 leave 1 and are compressed, 5 and 8 leave 2 and
        // are scrambled, 6 and 9 leave 0 and stay plain.
        for (int i = 4; i < 10; ++i) {
            const std::string text = fixture(kStartupFiles[i]);
            pack.add(kStartupFiles[i], i % 3 == 0   ? text
                                       : i % 3 == 1 ? containerOf(text)
                                                    : scrambledOf(text));
        }
        package.write("assets/qelPackResPool.bin", pack.build());
        // The package path and search paths are set before fullPathForFilename is called, because
        // the location of the pack itself is resolved through them.
        qelFileUtils* utils = qelFileUtils::install();
        utils->setPackagePath(package.path().string());
        utils->setSearchPaths({"assets/"});
        qelPackResPool::shared()->initWithFile(utils->fullPathForFilename("qelPackResPool.bin").c_str(),
                                               (package.path() / "assets").c_str());
    }
    // Start-up fills slots 0, 2, 6 and 7 and leaves 1 and 5 empty. The ASSERTs come first because
    // the later lines dereference those sets. The defaults handed to the getters differ from the
    // expected values, so a key that is not found fails its check instead of passing by chance.
    void expectEverySetAnswers() {
        CRVSpriteConfigManager* store = CRVSpriteConfigManager::share();
        ASSERT_NE(store->getSpriteConfig(0), nullptr);
        ASSERT_NE(store->getSpriteConfig(2), nullptr);
        ASSERT_NE(store->getSpriteConfig(6), nullptr);
        ASSERT_NE(store->getSpriteConfig(7), nullptr);
        EXPECT_EQ(store->getSpriteConfig(1), nullptr);
        EXPECT_EQ(store->getSpriteConfig(5), nullptr);
        CRVSpriteConfig* units = store->getSpriteConfig(0);
        // Six is also the number of different names looked up in this set below, from Bandit to
        // Slash.
        EXPECT_EQ(units->getItems().size(), 6u);
        // The middle argument is the level: one key gives 500 at level 3 and 110 at level 2.
        EXPECT_EQ(units->finds("Bandit")->getInt("nHP", 3, 0), 500);
        EXPECT_EQ(units->finds("Bandit")->getInt("nHP", 2, 0), 110);
        EXPECT_EQ(units->finds("Soldier")->getInt("nComboNum", 0), 2);
        EXPECT_EQ(units->finds("GuanYu")->getColor3B("c3bTint", 1, {}), (engine::Color3B{255, 200, 0}));
        // 18 is 16 + 2, so two bits are expected in the mask.
        EXPECT_EQ(units->finds("LuBu")->getPowerOf2("po2Immune", 1, 0), 18u);
        EXPECT_EQ(units->finds("Fury")->getListString("lsTargets", {}),
                  (std::vector<std::string>{"enemy", "boss"}));
        EXPECT_FLOAT_EQ(units->finds("Slash")->getFloat("fDamage", 3, 0), 1.75f);
        EXPECT_FLOAT_EQ(store->getSpriteConfig(2)->finds("Lane")->getFloat("fLaneWidth", 0), 64.5f);
        EXPECT_TRUE(store->getSpriteConfig(2)->finds("Camera")->getBool("bFollow", 1, false));
        EXPECT_EQ(store->getSpriteConfig(6)->finds("Challenge1")->getInt("nRounds", 0), 3);
        EXPECT_EQ(store->getSpriteConfig(7)->finds("Blade")->getInt("nAttack", 0), 30);
        EXPECT_EQ(store->getSpriteConfig(7)->finds("RedCape")->getString("sTexture", ""), "cape_red.png");
    }

    LogCapture capture;
    fs::path scratch;
};

// The fixtures are read in place with no packing step. If this test fails together with the packed
// ones, look at the data or the parsing before the unpacking.
TEST_F(StartupConfigurationTest, PlainFilesAlongTheSearchPaths) {
    searchIn(fixtureDir());
    EXPECT_TRUE(CRVSpriteConfigManager::share()->loadStartupConfiguration());
    expectEverySetAnswers();
    EXPECT_TRUE(capture.asserts.empty());
}

TEST_F(StartupConfigurationTest, CompressedFiles) {
    packFixtures();
    searchIn(scratch.string());
    EXPECT_TRUE(CRVSpriteConfigManager::share()->loadStartupConfiguration());
    expectEverySetAnswers();
}

TEST_F(StartupConfigurationTest, EveryFileFormThroughTheSystemFileUtilities) {
    // Has to outlive the load below, which reads its files from this folder.
    TempDir package;
    packageInEveryForm(package);
    EXPECT_TRUE(CRVSpriteConfigManager::share()->loadStartupConfiguration());
    expectEverySetAnswers();
    EXPECT_TRUE(capture.asserts.empty());
}

// An array inside an item becomes items of its own, named after the parent, the key and a number
// counted from 1: the first entry of Drop under Level is found as Level_Drop_1.
TEST_F(StartupConfigurationTest, JsonInEveryFormThroughTheSystemFileUtilities) {
    const std::string json = R"({"g":{"Level":{"nWave":3,"Drop":[{"sItem":"gold"}]}}})";
    TempDir package;
    package.write("assets/conf/scrambled.json", scrambledOf(json));
    package.write("assets/conf/packed.json", containerOf(json));
    package.write("assets/conf/both.json", scrambledOf(containerOf(json)));
    package.write("assets/qelPackResPool.bin",
                  PackBuilder().add("conf/inpack.json", scrambledOf(json)).build());
    qelFileUtils* utils = qelFileUtils::install();
    utils->setPackagePath(package.path().string());
    utils->setSearchPaths({"assets/"});
    qelPackResPool::shared()->initWithFile(utils->fullPathForFilename("qelPackResPool.bin").c_str(),
                                           (package.path() / "assets").c_str());
    for (const char* name :
         {"conf/scrambled.json", "conf/packed.json", "conf/both.json", "conf/inpack.json"}) {
        // Slot 5 is emptied before each pass. The four documents hold the same values, so a set
        // left from the previous file could hide a load that did nothing.
        CRVSpriteConfigManager::share()->remove(5);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(name, 5, 1), 1) << name;
        CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(5);
        EXPECT_EQ(set->finds("Level")->getInt("nWave", 0), 3) << name;
        EXPECT_EQ(set->finds("Level_Drop_1")->getString("sItem", ""), "gold") << name;
    }
}

// The folder searched here is never created. A failed start-up load still leaves an empty set in
// slot 0, so failure shows in the result and not as a null set.
TEST_F(StartupConfigurationTest, MissingFilesAreReportedByTheResult) {
    searchIn((scratch / "empty").string());
    EXPECT_FALSE(CRVSpriteConfigManager::share()->loadStartupConfiguration());
    ASSERT_NE(CRVSpriteConfigManager::share()->getSpriteConfig(0), nullptr);
    EXPECT_TRUE(CRVSpriteConfigManager::share()->getSpriteConfig(0)->getItems().empty());
}

TEST_F(StartupConfigurationTest, JsonFilesPlainAndCompressed) {
    const std::string json = R"({"g":{"Level":{"nWave":3,"Drop":[{"sItem":"gold"}]}}})";
    fs::create_directories(scratch / "conf");
    // The temporary stream is closed at the end of this statement, so the whole text is written
    // before load reads it.
    std::ofstream(scratch / "conf/level.json", std::ios::binary) << json;
    ASSERT_TRUE(lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(json.data()), json.size(),
                                             (scratch / "conf/level_packed.json").c_str()));
    searchIn(scratch.string());
    for (const char* name : {"conf/level.json", "conf/level_packed.json"}) {
        CRVSpriteConfigManager::share()->remove(5);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(name, 5, 1), 1) << name;
        CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(5);
        EXPECT_EQ(set->finds("Level")->getInt("nWave", 0), 3) << name;
        EXPECT_EQ(set->finds("Level_Drop_1")->getString("sItem", ""), "gold") << name;
    }
}

// An optional file that is not there (a JSON configuration, a framework
// configuration) fails quietly; a missing XML configuration is still
// reported by the file utilities' failed read, whose line goes to the
// script error handler too.
TEST_F(StartupConfigurationTest, MissingOptionalFilesFailQuietly) {
    TempDir package;
    package.write("assets/qelPackResPool.bin", PackBuilder().add("conf/inpack.json", "{}").build());
    qelFileUtils* utils = qelFileUtils::install();
    utils->setPackagePath(package.path().string());
    utils->setSearchPaths({"assets/"});
    qelPackResPool::shared()->initWithFile(utils->fullPathForFilename("qelPackResPool.bin").c_str(),
                                           (package.path() / "assets").c_str());
    // One load attempt: loaded is the answer it should give, and reported tells whether the
    // failed-read line should appear in the log. The lambdas capture nothing, which lets them
    // convert to plain function pointers.
    struct Case {
        const char* what;
        bool (*load)();
        bool loaded;
        bool reported;
    };
    // The document in the pack is just "{}", and it still counts as loaded.
    const Case cases[] = {
        {"missing JSON", [] { return CRVSpriteConfigManager::share()->load("conf/missing.json", 5, 1) == 1; },
         false, false},
        {"JSON in the pack",
         [] { return CRVSpriteConfigManager::share()->load("conf/inpack.json", 5, 1) == 1; }, true, false},
        {"missing framework file",
         [] {
             // The result of this load is ignored, since this manager answers 1 for a missing file
             // too. The absent item is what shows that nothing was read.
             ZRNSpriteConfigManager::share()->load("conf/framework.xml", 0);
             return ZRNSpriteConfigManager::share()->getSpriteConfig(0)->find("U") != nullptr;
         },
         false, false},
        {"missing XML", [] { return CRVSpriteConfigManager::share()->load("map/missing.xml", 2, 0) == 1; },
         false, true},
    };
    for (const Case& c : cases) {
        // Lines logged by the previous case must not count for this one.
        capture.lines.clear();
        EXPECT_EQ(c.load(), c.loaded) << c.what;
        const bool reported =
            std::any_of(capture.lines.begin(), capture.lines.end(), [](const std::string& line) {
                return line.find("error: Get data from file(") != std::string::npos;
            });
        EXPECT_EQ(reported, c.reported) << c.what;
    }
    // TearDown does not purge this manager, so its slot 0 would stay filled for later tests.
    ZRNSpriteConfigManager::purge();
}

} // namespace
