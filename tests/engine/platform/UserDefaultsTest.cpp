/*
 * Checks the UserDefaults key and value store together with the XML file it keeps in the writable
 * folder. Values that are set stay in memory until flush or a purge writes them. reopen purges the
 * shared store so that its next use has to load the file, which is how the tests show that a value
 * really went through the disk. Some tests also write or remove the file directly, to see how the
 * store reads damaged text and when it writes.
 */
#include "engine/platform/UserDefaults.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace engine {
namespace {

// The store over a writable folder of the test's own.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("vek2_defaults_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        FileUtils::sharedFileUtils()->setWritablePath(dir.string() + "/");
    }
    void TearDown() override {
        // The purge may still write unflushed values, so it comes while the folder exists and
        // before the next test sets another path.
        UserDefaults::purgeSharedUserDefaults();
        fs::remove_all(dir);
    }
    // Fetches the store on each call, since a pointer kept across reopen would refer to the purged
    // one.
    static UserDefaults* store() { return UserDefaults::sharedUserDefaults(); }
    // Forgets the store: the next use reads the file.
    static void reopen() { UserDefaults::purgeSharedUserDefaults(); }
    std::string fileText() {
        std::ifstream in(dir / UserDefaults::kFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeFile(const std::string& text) {
        std::ofstream(dir / UserDefaults::kFileName, std::ios::binary) << text;
    }

    fs::path dir;
};

TEST_F(UserDefaultsTest, TypedValuesComeBackFromTheFileExactly) {
    // Markup characters, both kinds of quotes, a newline and a tab all have to survive being
    // written as XML and parsed again.
    const std::string awkward = "a<b & \"c\" 'd'\n\tline > two";
    store()->setBoolForKey("music", true);
    store()->setBoolForKey("sound", false);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    store()->setIntegerForKey("level", -2147483647 - 1);
    store()->setIntegerForKey("gold", INT_MAX);
    store()->setFloatForKey("volume", 0.1f);
    store()->setDoubleForKey("ratio", 0.1234567890123456789);
    store()->setDoubleForKey("tiny", DBL_MIN);
    store()->setStringForKey("name", awkward);
    store()->setStringForKey("key with <odd> \"chars\"", "v");
    store()->setStringForKey("empty", "");
    EXPECT_TRUE(store()->flush());
    reopen();
    EXPECT_TRUE(UserDefaults::isXMLFileExist());
    EXPECT_TRUE(store()->getBoolForKey("music"));
    // The default is true, so a false can only come from the stored value and not from a missing
    // key.
    EXPECT_FALSE(store()->getBoolForKey("sound", true));
    EXPECT_EQ(store()->getIntegerForKey("level"), INT_MIN);
    EXPECT_EQ(store()->getIntegerForKey("gold"), INT_MAX);
    EXPECT_EQ(store()->getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(store()->getDoubleForKey("ratio"), 0.1234567890123456789);
    EXPECT_EQ(store()->getDoubleForKey("tiny"), DBL_MIN);
    EXPECT_EQ(store()->getStringForKey("name"), awkward);
    EXPECT_EQ(store()->getStringForKey("key with <odd> \"chars\""), "v");
    // A stored empty string is a value of its own and does not give way to the default.
    EXPECT_EQ(store()->getStringForKey("empty", "default"), "");
}

TEST_F(UserDefaultsTest, MissingOrMistypedValuesGiveTheDefault) {
    store()->setStringForKey("word", "abc");
    store()->setStringForKey("partly", "12abc");
    store()->setStringForKey("big", "99999999999");
    store()->setStringForKey("yes", "TRUE");
    // The whole text has to be a number, so "12abc" gives the default and not 12. 99999999999 is
    // above INT_MAX (2147483647), so it gives 7 as an integer but its exact value as a double.
    const struct {
        const char* key;
        int integer;
        double number;
        bool flag;
    } cases[] = {
        {"none", 7, 7.5, true},          {"word", 7, 7.5, true}, {"partly", 7, 7.5, true},
        {"big", 7, 99999999999.0, true}, {"yes", 7, 7.5, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store()->getIntegerForKey(c.key, 7), c.integer) << c.key;
        EXPECT_EQ(store()->getDoubleForKey(c.key, 7.5), c.number) << c.key;
        EXPECT_EQ(store()->getBoolForKey(c.key, true), c.flag) << c.key;
    }
    EXPECT_EQ(store()->getStringForKey("none", "d"), "d");
}

TEST_F(UserDefaultsTest, PurgeWritesWhatWasNotFlushedAndOnlyThat) {
    store()->setIntegerForKey("level", 3);
    EXPECT_FALSE(UserDefaults::isXMLFileExist());
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("level"), 3);
    // Setting the value the store holds changes nothing: purge writes no file.
    fs::remove(dir / UserDefaults::kFileName);
    store()->setIntegerForKey("level", 3);
    reopen();
    // The file was removed above, so only a write during the purge could have brought it back.
    EXPECT_FALSE(UserDefaults::isXMLFileExist());
}

TEST_F(UserDefaultsTest, ADamagedFileReadsAsEmptyAndIsReplacedByTheNextFlush) {
    // The second text does hold an entry for "a", but under another root element; getting "none"
    // for it shows that the root's name matters.
    const std::string damaged[] = {
        "not xml at all <",
        "<other><entry key=\"a\">1</entry></other>",
        std::string(300, '<') + "x",
        "<userDefaultRoot><entry>no key</entry></userDefaultRoot>",
    };
    for (const std::string& text : damaged) {
        writeFile(text);
        // The damaged text survives this purge because the store has no changed values to write
        // over it.
        reopen();
        EXPECT_EQ(store()->getStringForKey("a", "none"), "none") << text;
    }
    store()->setStringForKey("a", "1");
    EXPECT_TRUE(store()->flush());
    reopen();
    EXPECT_EQ(store()->getStringForKey("a"), "1");
    EXPECT_NE(fileText().find("<entry key=\"a\">1</entry>"), std::string::npos) << fileText();
}

} // namespace
} // namespace engine
