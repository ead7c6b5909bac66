/*
 * Checks how a settings file is brought up to date from a file of defaults. A test writes both XML
 * files, calls lua_updateSettingFile::update and compares the settings file afterwards, as raw
 * bytes when it must be untouched and through mergedText when it was rewritten, because a merge
 * saves a compressed container. Interrupted saves and a full disk are simulated to show that the
 * old settings are not lost. The last test makes the same call from a Lua script.
 */
#include "src/core/config/lua_updateSettingFile.h"
#include "src/core/config/ConfigFileData.h"
#include "src/core/resource/LzmaContainer.h"

#include "ConfigTestSupport.h"
#include "tests/support/InterruptedWrites.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Version 3, with two flat elements and the nested keys element, so that merging is exercised at
// both depths.
const char* kDefaults = "<default version=\"3\"><user><music>1</music><sound>1</sound>"
                        "<keys><jump>up</jump><evade>left</evade></keys></user></default>";

class SettingsMergeTest : public ::testing::Test {
protected:
    // The defaults are written for each test, but the settings file is just named here; a test
    // writes its own before updating.
    void SetUp() override {
        defaults = write("vek2_defaults.xml", kDefaults);
        settings = ::testing::TempDir() + "vek2_settings.xml";
    }
    void TearDown() override {
        std::remove(defaults.c_str());
        std::remove(settings.c_str());
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = ::testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string rawSettings() const {
        std::ifstream in(settings, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The settings document as read back (unpacked), with whitespace removed.
    std::string mergedText() const {
        std::vector<char> bytes;
        if (!ConfigFileData::read(settings, bytes)) return "<unreadable>";
        // Spaces are kept because they separate attributes. A NUL is dropped as well, so a
        // terminator at the end of the buffer does not spoil the comparison.
        std::string text;
        for (char c : bytes)
            if (c != '\n' && c != '\t' && c != '\0') text += c;
        return text;
    }

    LogCapture capture;
    std::string defaults;
    std::string settings;
};

// The values differ from the defaults and sound is missing, yet nothing is merged: equal version
// numbers end the update before the contents count.
TEST_F(SettingsMergeTest, EqualVersionsLeaveTheFileUntouched) {
    const std::string before = "<set><common version=\"3\"/><user><music>0</music></user></set>";
    write("vek2_settings.xml", before);
    EXPECT_FALSE(lua_updateSettingFile::update(defaults, settings));
    EXPECT_EQ(rawSettings(), before);
}

// Any difference in version starts a merge, and the version becomes 3 while other attributes stay.
// Existing values win: music remains 0 and jump remains down. Missing elements go after the
// present ones at their own depth, so evade follows jump inside keys, and sound comes after extra,
// which the defaults don't know and the merge keeps.
TEST_F(SettingsMergeTest, DifferentVersionsAddWhatIsMissingAndKeepValues) {
    const char* cases[] = {"1", "7"}; // newer and older defaults both merge
    for (const char* version : cases) {
        write("vek2_settings.xml", std::string("<set><common version=\"") + version +
                                       "\" lang=\"en\"/><user><music>0</music><keys><jump>down</jump></keys>"
                                       "<extra>x</extra></user></set>");
        ASSERT_TRUE(lua_updateSettingFile::update(defaults, settings)) << version;
        EXPECT_TRUE(lzma_is_lzma_file(settings.c_str()));
        EXPECT_EQ(mergedText(), "<set><common version=\"3\" lang=\"en\"/><user><music>0</music>"
                                "<keys><jump>down</jump><evade>left</evade></keys><extra>x</extra>"
                                "<sound>1</sound></user></set>")
            << version;
    }
}

// A common element without a version counts as different from 3 and receives the attribute.
TEST_F(SettingsMergeTest, SettingsWithoutUserReceiveACompleteCopy) {
    write("vek2_settings.xml", "<set><common/></set>");
    ASSERT_TRUE(lua_updateSettingFile::update(defaults, settings));
    EXPECT_EQ(mergedText(), "<set><common version=\"3\"/><user><music>1</music><sound>1</sound>"
                            "<keys><jump>up</jump><evade>left</evade></keys></user></set>");
}

// An element that is present but empty is filled, unlike one with text, whose value is kept.
TEST_F(SettingsMergeTest, EmptyElementsReceiveTheDefaultText) {
    write("vek2_settings.xml", "<set><common version=\"1\"/><user><music/></user></set>");
    ASSERT_TRUE(lua_updateSettingFile::update(defaults, settings));
    EXPECT_NE(mergedText().find("<music>1</music>"), std::string::npos) << mergedText();
}

TEST_F(SettingsMergeTest, DocumentsThatMergeNothing) {
    const std::string before = "<set><common version=\"1\"/></set>";
    // One lacks the version, one lacks user and one has another root name. The stated versions
    // differ from the 1 in the settings, so it is the structure and not an equal version that
    // stops the merge.
    const char* badDefaults[] = {"<default><user/></default>", "<default version=\"2\"/>",
                                 "<defaults version=\"2\"><user/></defaults>"};
    for (const char* text : badDefaults) {
        write("vek2_defaults.xml", text);
        write("vek2_settings.xml", before);
        EXPECT_FALSE(lua_updateSettingFile::update(defaults, settings)) << text;
        EXPECT_EQ(rawSettings(), before) << text;
    }
    write("vek2_defaults.xml", kDefaults);
    write("vek2_settings.xml", "<other/>");
    EXPECT_FALSE(lua_updateSettingFile::update(defaults, settings));
}

TEST_F(SettingsMergeTest, UnreadableFilesAreReported) {
    EXPECT_FALSE(lua_updateSettingFile::update(defaults, "/nonexistent/settings.xml"));
    EXPECT_FALSE(capture.asserts.empty());
    // The missing file has already left an assert, which would satisfy the check for the broken
    // container.
    capture.asserts.clear();
    // A container header whose LZMA properties are invalid.
    std::string broken = std::string("ZRNC") + std::string(80, '\0');
    for (int i = 8; i < 13; ++i)
        broken[i] = '\xFF';
    broken[32] = 50;
    write("vek2_settings.xml", broken);
    EXPECT_FALSE(lua_updateSettingFile::update(defaults, settings));
    EXPECT_FALSE(capture.asserts.empty());
}

// Settings of about 80 KB that the defaults add one element to.
std::string largeSettings() {
    std::string text = "<set><common version=\"1\"/><user>";
    for (int i = 0; text.size() < 80 * 1024; ++i)
        text += "<k" + std::to_string(i) + ">" + std::to_string(i * 7919 % 100003) + "</k" +
                std::to_string(i) + ">";
    return text + "</user></set>";
}

TEST_F(SettingsMergeTest, AKillDuringTheSaveLeavesTheOldOrTheMergedSettings) {
    const std::string before = largeSettings();
    int step = 0;
    // Each pass restores the old file and stops the save one step later than before. The loop ends
    // with the first pass in which the save ran to its end, so the number of steps need not be
    // known here.
    for (bool killed = true; killed; ++step) {
        write("vek2_settings.xml", before);
        killed = interrupted::killedAtStep(step, [&] { lua_updateSettingFile::update(defaults, settings); });
        // The old file is plain text and a merged one is a container, so equal bytes mean that the
        // save had not yet replaced it. That is acceptable only when the run was cut short;
        // otherwise the file must be a complete container with the added element.
        if (rawSettings() == before) {
            EXPECT_TRUE(killed) << "step " << step;
            continue;
        }
        EXPECT_TRUE(lzma_verify_file(settings.c_str())) << "killed at step " << step;
        EXPECT_NE(mergedText().find("<sound>1</sound>"), std::string::npos) << "killed at step " << step;
    }
    // step has moved one past the pass that finished, so a value above 2 means that at least steps
    // 0 and 1 were really interrupted.
    EXPECT_GT(step, 2);
    EXPECT_NE(mergedText().find("<k0>0</k0>"), std::string::npos);
}

TEST_F(SettingsMergeTest, AFullDiskIsAFailedCheckAndKeepsTheOldSettings) {
    const std::string before = largeSettings();
    write("vek2_settings.xml", before);
    // Both conditions, a false result and the assert naming the file, are folded into the one int
    // that withFullDisk hands back. The asserts are cleared and checked inside the lambda, next to
    // the call they belong to.
    const int answer = interrupted::withFullDisk(1024, [&] {
        capture.asserts.clear();
        const bool written = lua_updateSettingFile::update(defaults, settings);
        return !written && capture.hasAssert("updateSettingFile can not write " + settings) ? 1 : 0;
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(rawSettings(), before);
}

TEST_F(SettingsMergeTest, ScriptGlobal) {
    write("vek2_settings.xml", "<set><common version=\"1\"/></set>");
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    registerUpdateSettingFile(L);
    // The paths are passed as globals and not pasted into the script text, where a backslash or
    // quote would need escaping.
    lua_pushstring(L, defaults.c_str());
    lua_setglobal(L, "defaultsPath");
    lua_pushstring(L, settings.c_str());
    lua_setglobal(L, "settingsPath");
    // select('#', ...) counts the values returned, so 0 means that the script function returns
    // nothing at all, not even nil.
    ASSERT_EQ(luaL_dostring(L, "return select('#', updateSettingFile(defaultsPath, settingsPath))"), 0);
    EXPECT_EQ(lua_tointeger(L, -1), 0);
    EXPECT_NE(mergedText().find("<sound>1</sound>"), std::string::npos);
    // Missing arguments raise an assert but no Lua error, so the calling script carries on.
    EXPECT_EQ(luaL_dostring(L, "updateSettingFile()"), 0);
    EXPECT_TRUE(capture.hasAssert("updateSettingFile needs two file names"));
    lua_close(L);
}

} // namespace
