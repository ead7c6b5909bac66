// Configuration, roster and settings documents nested far deeper than any
// real one are refused with a log line before the XML parser descends.

#include "src/core/config/CRVConfigXml.h"
#include "src/core/config/CRVUserInfo.h"
#include "src/core/config/lua_updateSettingFile.h"

#include "ConfigTestSupport.h"
#include "ReaderRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Puts inner between equally many opening and closing tags: two levels of <g> around "x" give
// <g><g>x</g></g>. The result stays well formed, so depth is the only reason to refuse it.
std::string nested(const std::string& open, const std::string& close, int levels,
                   const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

// Expects the message exactly once, with the name of the document in it and the limit of 256
// levels.
bool refusedWithALogLine(const LogCapture& capture, const std::string& what) {
    return capture.countLines("refused " + what + ": nested deeper than 256 levels") == 1;
}

TEST(HostileNestingTest, ConfigurationXmlAndKeyLists) {
    // Owns its text as a std::string, because the texts are put together at run time.
    struct Case {
        const char* name;
        std::string text;
    };
    // The first case nests plain elements below the root, the second nests key lists inside a
    // single item, where the nA at the bottom is a valid key.
    const Case cases[] = {
        {"elements", "<config>" + nested("<g>", "</g>", 50000) + "</config>"},
        {"lsx keys",
         "<config><g><P>" + nested("<lsxA>", "</lsxA>", 10000, "<nA>1</nA>") + "</P></g></config>"},
    };
    for (const Case& c : cases) {
        // A new capture and recorder for each case, so the message of one case is not counted in
        // the next.
        LogCapture capture;
        ReaderRecorder recorder{CRVConfigXml::share()};
        std::vector<char> buffer(c.text.begin(), c.text.end());
        EXPECT_FALSE(CRVConfigXml::share()->parseBuffer(buffer, 3, &recorder, &ReaderRecorder::onItem))
            << c.name;
        EXPECT_TRUE(recorder.items.empty()) << c.name;
        EXPECT_TRUE(refusedWithALogLine(capture, "configuration xml")) << c.name;
    }
}

TEST(HostileNestingTest, PlayerRoster) {
    LogCapture capture;
    // Guan's level stands before the deep part, yet it must read as 0 below: the document is
    // refused as a whole, not read up to the limit.
    const std::string text = "<set><user><human><Guan><nLevel>3</nLevel>" + nested("<x>", "</x>", 50000) +
                             "</Guan></human></user></set>";
    CRVUserInfo::share()->reloadFrom(std::vector<char>(text.begin(), text.end()));
    EXPECT_EQ(CRVUserInfo::share()->getLevel("Guan"), 0);
    EXPECT_TRUE(refusedWithALogLine(capture, "the roster set.dwq"));
}

TEST(HostileNestingTest, SettingsMergeWritesNothing) {
    LogCapture capture;
    const std::string defaults = ::testing::TempDir() + "vek2_deep_defaults.xml";
    const std::string settings = ::testing::TempDir() + "vek2_deep_settings.xml";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // update() opens it.
    std::ofstream(defaults) << "<default version=\"2\"><user>" + nested("<a>", "</a>", 50000) +
                                   "</user></default>";
    const std::string before = "<set><common version=\"1\"/><user/></set>";
    std::ofstream(settings) << before;
    // The defaults are the deep document, so the log line names their path. The settings file must
    // then hold the same text as before, which shows that the refusal comes ahead of any writing.
    EXPECT_FALSE(lua_updateSettingFile::update(defaults, settings));
    EXPECT_TRUE(refusedWithALogLine(capture, defaults));
    std::ifstream in(settings);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
    std::remove(defaults.c_str());
    std::remove(settings.c_str());
}

} // namespace
