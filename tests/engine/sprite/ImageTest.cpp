/*
 * Saves small pictures to a temporary directory and loads them again, then feeds the loader broken
 * files. The fixture collects log text through a hook, so that failed loads can be checked for a
 * message naming the file as well as for an empty image.
 */
#include "SheetFixture.h"

#include "engine/base/Log.h"
#include "engine/sprite/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = test::makeTempDir("image");
        // The hook captures this, so TearDown must put the old one back before the fixture goes
        // away.
        m_old = setLogHook([this](const char* text) { m_log += text; });
    }
    void TearDown() override { setLogHook(m_old); }

    std::string m_dir;
    std::string m_log;
    LogHook m_old;
};

TEST_F(ImageTest, PngRoundTripKeepsStraightAlphaAndPremultipliesOnLoad) {
    const unsigned char px[] = {255, 0, 0, 255, 200, 100, 50, 128, 0, 0, 0, 0, 10, 20, 30, 255};
    Image out;
    ASSERT_TRUE(out.initWithRawData(px, 2, 2, 4));
    ASSERT_TRUE(out.saveToFile(m_dir + "/a.png"));
    Image in;
    ASSERT_TRUE(in.initWithImageFile(m_dir + "/a.png"));
    EXPECT_EQ(in.getWidth(), 2);
    EXPECT_EQ(in.getHeight(), 2);
    EXPECT_TRUE(in.hasAlpha());
    EXPECT_TRUE(in.isPremultipliedAlpha());
    const auto& d = in.getData();
    EXPECT_EQ(d[0], 255);
    EXPECT_EQ(d[4], 100); // 200 * 128 / 255
    // 100 * 128 / 255 is about 50.2 and is stored as 50. The alpha at index 7 is not scaled.
    EXPECT_EQ(d[5], 50);
    EXPECT_EQ(d[7], 128);
    EXPECT_EQ(d[12], 10);
}

TEST_F(ImageTest, JpegRoundTripIsCloseAndOpaque) {
    std::vector<unsigned char> px(16 * 16 * 3);
    for (size_t i = 0; i < px.size(); i += 3) {
        px[i] = 200;
        px[i + 1] = 40;
        px[i + 2] = 90;
    }
    Image out;
    ASSERT_TRUE(out.initWithRawData(px.data(), 16, 16, 3));
    ASSERT_TRUE(out.saveToFile(m_dir + "/a.jpg"));
    Image in;
    ASSERT_TRUE(in.initWithImageFile(m_dir + "/a.jpg"));
    EXPECT_EQ(in.getChannels(), 3);
    // JPEG is lossy, hence the tolerance of 4; a single flat colour keeps the error small.
    EXPECT_NEAR(in.getData()[0], 200, 4);
    EXPECT_NEAR(in.getData()[1], 40, 4);
    EXPECT_NEAR(in.getData()[2], 90, 4);
}

TEST_F(ImageTest, BadInputFailsWithALogLineNamingTheFile) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The explicit length is needed because the literal holds zero bytes, which would end it early
    // as a C string. The 16 bytes stop after the chunk type, before any IHDR data.
    const std::string pngHead("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const Case cases[] = {
        {"text.png", "not a picture at all"},
        {"cut.png", pngHead},
        {"cut.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)},
        {"empty.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir + "/" + c.name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded.
        std::ofstream(path, std::ios::binary) << c.bytes;
        // Emptied for each case, so a path found below was logged by this very load.
        m_log.clear();
        Image image;
        EXPECT_FALSE(image.initWithImageFile(path));
        EXPECT_TRUE(image.getData().empty());
        EXPECT_NE(m_log.find(path), std::string::npos) << m_log;
    }
    m_log.clear();
    Image missing;
    EXPECT_FALSE(missing.initWithImageFile(m_dir + "/missing.png"));
    EXPECT_NE(m_log.find("missing.png"), std::string::npos);
}

} // namespace
} // namespace engine
