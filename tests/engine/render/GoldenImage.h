#pragma once

#include "engine/render/EglContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine::test {

// A headless GL context for a test; FAILS the test (never skips) when
// there is none, so that CI always exercises drawing.
class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    int width() const { return 128; }
    int height() const { return 128; }
    // Clears to opaque black, orthographic projection over the frame in
    // pixels, identity model-view.
    void beginFrame();

    std::unique_ptr<EglContext> m_context;
};

// Compares a frame with the PNG under tests/ (path relative to the
// repository root): every colour channel of every pixel within
// `tolerance` (the pictures are RGB; the frame's alpha is not compared).
// With VEK2_UPDATE_GOLDEN=1 in the environment the PNG is written instead.
::testing::AssertionResult matchesGolden(const FramePixels& frame, const std::string& goldenPath,
                                         int tolerance = 3);

// The pixel at (x, y), y counted from the top, as 0xRRGGBBAA.
unsigned pixelAt(const FramePixels& frame, int x, int y);

} // namespace engine::test
