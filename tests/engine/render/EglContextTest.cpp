/*
 * Draws into headless GL contexts with plain clears, reads the framebuffers back and compares
 * exact pixels, then checks how the heap behaves while a context is alive. GL calls go to
 * whichever context is current, so each switch has to come before the clear or read meant for it.
 * The heap test samples glibc's counters before allocating, while holding the blocks and after
 * freeing them.
 */
#include "GoldenImage.h"

#include "engine/render/EglContext.h"
#include "engine/render/GL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {
namespace {

using test::pixelAt;

TEST(EglContextTest, HeadlessFrameIsReadBackTopRowFirst) {
    auto ctx = EglContext::createHeadless(32, 16);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->width(), 32);
    EXPECT_EQ(ctx->height(), 16);
    // Nothing calls makeCurrent here, so createHeadless has to leave the new context current for
    // these clears to reach it.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Red band over the lower half in GL's bottom-up coordinates.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 32, 8);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ctx->present();
    FramePixels frame = ctx->readPixels();
    ASSERT_EQ(frame.rgba.size(), 32u * 16u * 4u);
    EXPECT_EQ(pixelAt(frame, 0, 0), 0x0000FFFFu);   // top row: blue
    EXPECT_EQ(pixelAt(frame, 31, 15), 0xFF0000FFu); // bottom row: red
    EXPECT_EQ(ctx->presentCount(), 1u);
}

TEST(EglContextTest, TwoContextsKeepTheirOwnFramebuffers) {
    auto a = EglContext::createHeadless(8, 8);
    auto b = EglContext::createHeadless(8, 8);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->makeCurrent();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    b->makeCurrent();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Both clears come before either read, so a framebuffer shared by the two contexts would show
    // white here instead of green.
    a->makeCurrent();
    EXPECT_EQ(pixelAt(a->readPixels(), 4, 4), 0x00FF00FFu);
    b->makeCurrent();
    EXPECT_EQ(pixelAt(b->readPixels(), 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(EglContext::current(), b.get());
}

TEST(EglContextTest, BadSizeGivesNoContext) {
    EXPECT_EQ(EglContext::createHeadless(0, 10), nullptr);
    EXPECT_EQ(EglContext::createHeadless(10, -1), nullptr);
}

TEST(EglContextTest, MemoryAFrameFreesStaysWithTheProcess) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the heap's figures are glibc's own";
#else
    auto ctx = EglContext::createHeadless(8, 8);
    ASSERT_NE(ctx, nullptr);
    // What the driver takes for a frame of a few thousand quads and gives
    // back when it is finished: many blocks, a few of them large.
    const struct mallinfo2 start = mallinfo2();
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.push_back(std::malloc(32 << 10));
    blocks.push_back(std::malloc(1 << 20));
    blocks.push_back(std::malloc(4 << 20));
    for (void* b : blocks) {
        ASSERT_NE(b, nullptr);
        std::memset(b, 1, 32 << 10);
    }
    const struct mallinfo2 held = mallinfo2();
    // The 1 MiB and 4 MiB blocks exceed glibc's default mmap threshold of 128 KiB, so an unchanged
    // count of mapped bytes means they came from the heap.
    EXPECT_EQ(held.hblkhd, start.hblkhd) << "large blocks were mapped apart from the heap";
    for (void* b : blocks)
        std::free(b);
    // arena counts the bytes the heap holds from the system, used or free, so trimming after the
    // frees would lower it.
    EXPECT_GE(mallinfo2().arena, held.arena) << "the heap went back to the system";
#endif
}

} // namespace
} // namespace engine
