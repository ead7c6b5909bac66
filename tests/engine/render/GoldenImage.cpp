/*
 * Gives render tests a fresh context with known GL and matrix state, and compares what they draw
 * with stored pictures. SetUp creates the context and starts a frame; a test then draws, reads the
 * pixels back and passes them to the comparison or to the single-pixel lookup. The matrix stacks
 * are shared by the whole process, so they are reset at both ends of a test.
 */
#include "GoldenImage.h"

#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/sprite/Image.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine::test {

void GLContextTest::SetUp() {
    m_context = EglContext::createHeadless(width(), height());
    // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, which
    // therefore has to cope with a null context.
    ASSERT_NE(m_context, nullptr) << "no headless GL ES 2.0 context (EGL surfaceless platform)";
    beginFrame();
}

void GLContextTest::TearDown() {
    MatrixStack::modelView().reset();
    MatrixStack::projection().reset();
    // The context goes last, so fixtures built on this one must release their GL objects before
    // calling this TearDown.
    m_context.reset();
}

void GLContextTest::beginFrame() {
    m_context->makeCurrent();
    glViewport(0, 0, width(), height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    MatrixStack::projection().reset();
    MatrixStack::projection().ortho(0, float(width()), 0, float(height()), -1024, 1024);
    MatrixStack::modelView().reset();
}

unsigned pixelAt(const FramePixels& frame, int x, int y) {
    // Four bytes per pixel, rows stored top first: in a 32 pixel wide frame (31, 15) starts at
    // byte (15 * 32 + 31) * 4 = 2044. Nothing checks the range, so x and y must lie inside the
    // frame.
    const std::uint8_t* p = frame.rgba.data() + (static_cast<size_t>(y) * frame.width + x) * 4;
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

::testing::AssertionResult matchesGolden(const FramePixels& frame, const std::string& goldenPath,
                                         int tolerance) {
    const std::string path = std::string(VEK2_SOURCE_DIR) + "/" + goldenPath;
    const char* update = std::getenv("VEK2_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        // The error code keeps create_directories from throwing; a directory that could not be
        // made shows up as a failed save below.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        Image out;
        if (!out.initWithFramePixels(frame) || !out.saveToFile(path, true))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    Image golden;
    if (!golden.initWithImageFile(path))
        return ::testing::AssertionFailure()
               << "cannot read the golden picture " << path << " (VEK2_UPDATE_GOLDEN=1 writes it)";
    // The loop below indexes the picture by the frame's size and three bytes per pixel, so any
    // mismatch has to end the comparison here.
    if (golden.getWidth() != frame.width || golden.getHeight() != frame.height || golden.getChannels() != 3)
        return ::testing::AssertionFailure()
               << "golden picture " << path << " is " << golden.getWidth() << "x" << golden.getHeight()
               << ", frame is " << frame.width << "x" << frame.height;
    // Pictures hold the colour only: the frame's alpha is not what is seen.
    int bad = 0, worst = 0, firstX = -1, firstY = -1;
    const auto& a = golden.getData();
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const size_t pixel = static_cast<size_t>(y) * frame.width + x;
            int diff = 0;
            // A pixel is judged by its worst channel, not the sum: differences of 2, 0 and 4 give
            // 4, which fails a tolerance of 3.
            for (int c = 0; c < 3; ++c)
                diff = std::max(diff, std::abs(int(a[pixel * 3 + c]) - int(frame.rgba[pixel * 4 + c])));
            if (diff > tolerance) {
                if (bad++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
            worst = std::max(worst, diff);
        }
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << bad << " pixels differ from " << path << " by more than " << tolerance << " (worst " << worst
           << ", first at " << firstX << "," << firstY << ")";
}

} // namespace engine::test
