#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Pixels read back from a frame: RGBA, 8 bits per channel, rows top first.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The GL ES 2.0 context a GL view draws with. Headless, it lives on Mesa's
// surfaceless EGL platform and draws into an offscreen framebuffer of the
// frame size (RGBA8 colour, 24-bit depth, 8-bit stencil).
class EglContext {
public:
    // A headless context with a framebuffer of w x h pixels, made current;
    // null (with a log line) when EGL or GL ES 2.0 is not available.
    static std::unique_ptr<EglContext> createHeadless(int width, int height);

    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;
    ~EglContext();

    bool makeCurrent();
    // Ends a frame: the frame stays readable until the next one draws over it.
    void present();
    // The frame in the framebuffer (the last presented one after present).
    FramePixels readPixels() const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // The framebuffer object drawing goes to.
    unsigned framebuffer() const { return m_fbo; }
    unsigned presentCount() const { return m_presentCount; }

    // The context that was made current last on this thread (or null).
    static EglContext* current();

private:
    EglContext() = default;
    bool createFramebuffer();

    void* m_display = nullptr;
    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
    unsigned m_fbo = 0;
    unsigned m_colorRb = 0;
    unsigned m_depthStencilRb = 0;
    unsigned m_presentCount = 0;
};

} // namespace engine
