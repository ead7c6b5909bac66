#include "engine/render/EglContext.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace engine {

namespace {

thread_local EglContext* t_current = nullptr;

// Mesa's software rasteriser takes each frame's vertex and bin buffers
// (about 1 MB for a few thousand quads) from the heap and frees them when
// the frame is finished. With glibc's defaults the heap's top then goes
// back to the system every frame, and the next frame faults each page in
// again, zeroed by the kernel. Freed memory up to kKeptHeap stays with the
// process, and blocks up to kHeapBlock come from the heap, where they are
// reused, rather than from a mapping of their own.
constexpr int kKeptHeap = 64 << 20;
constexpr int kHeapBlock = 16 << 20;

void keepFrameMemory() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, kKeptHeap);
    mallopt(M_MMAP_THRESHOLD, kHeapBlock);
#endif
}

// One display for the process: eglTerminate would end every context on it,
// so it is initialised once and left to the process exit.
EGLDisplay sharedDisplay() {
    static std::once_flag once;
    static EGLDisplay display = EGL_NO_DISPLAY;
    std::call_once(once, [] {
        keepFrameMemory();
        const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!exts || !std::strstr(exts, "EGL_MESA_platform_surfaceless")) {
            log("EGL: the surfaceless platform is not available");
            return;
        }
        EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            log("EGL: cannot initialise the surfaceless display (0x%04X)", eglGetError());
            return;
        }
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            log("EGL: GL ES is not available");
            return;
        }
        display = d;
    });
    return display;
}

EGLConfig chooseConfig(EGLDisplay display);

// Every context shares objects (programs, textures, buffers) with one root
// context that lives as long as the process, so that the caches stay valid
// when a view's context is replaced.
EGLContext rootContext(EGLDisplay display, EGLConfig config) {
    static EGLContext root = EGL_NO_CONTEXT;
    if (root == EGL_NO_CONTEXT) {
        const EGLint attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        root = eglCreateContext(display, config, EGL_NO_CONTEXT, attribs);
    }
    return root;
}

EGLConfig chooseConfig(EGLDisplay display) {
    const EGLint attribs[] = {EGL_RENDERABLE_TYPE,
                              EGL_OPENGL_ES2_BIT,
                              EGL_SURFACE_TYPE,
                              EGL_PBUFFER_BIT,
                              EGL_RED_SIZE,
                              8,
                              EGL_GREEN_SIZE,
                              8,
                              EGL_BLUE_SIZE,
                              8,
                              EGL_ALPHA_SIZE,
                              8,
                              EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attribs, &config, 1, &count) || count < 1) return nullptr;
    return config;
}

} // namespace

std::unique_ptr<EglContext> EglContext::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("EGL: bad frame size %dx%d", width, height);
        return nullptr;
    }
    EGLDisplay display = sharedDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    EGLConfig config = chooseConfig(display);
    if (!config) {
        log("EGL: no GL ES 2.0 configuration");
        return nullptr;
    }
    const EGLint ctxAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext root = rootContext(display, config);
    if (root == EGL_NO_CONTEXT) {
        log("EGL: cannot create a GL ES 2.0 context (0x%04X)", eglGetError());
        return nullptr;
    }
    EGLContext context = eglCreateContext(display, config, root, ctxAttribs);
    if (context == EGL_NO_CONTEXT) {
        log("EGL: cannot create a GL ES 2.0 context (0x%04X)", eglGetError());
        return nullptr;
    }
    std::unique_ptr<EglContext> ctx(new EglContext());
    ctx->m_display = display;
    ctx->m_context = context;
    ctx->m_width = width;
    ctx->m_height = height;
    if (!ctx->makeCurrent() || !ctx->createFramebuffer()) return nullptr;
    return ctx;
}

EglContext::~EglContext() {
    if (!m_context) return;
    if (makeCurrent()) {
        if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
        if (m_colorRb) glDeleteRenderbuffers(1, &m_colorRb);
        if (m_depthStencilRb) glDeleteRenderbuffers(1, &m_depthStencilRb);
    }
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
    if (t_current == this) t_current = nullptr;
    GLState::invalidateStateCache();
}

bool EglContext::makeCurrent() {
    if (t_current && t_current != this) GLState::flushPendingDraws();
    if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context)) {
        log("EGL: cannot make the context current (0x%04X)", eglGetError());
        return false;
    }
    if (t_current != this) GLState::invalidateStateCache();
    t_current = this;
    if (m_fbo) glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    return true;
}

EglContext* EglContext::current() {
    return t_current;
}

bool EglContext::createFramebuffer() {
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(1, &m_colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorRb);
    glGenRenderbuffers(1, &m_depthStencilRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencilRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthStencilRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencilRb);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("EGL: offscreen framebuffer incomplete (0x%04X)", status);
        return false;
    }
    glViewport(0, 0, m_width, m_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void EglContext::present() {
    GLState::flushPendingDraws();
    glFlush();
    ++m_presentCount;
}

FramePixels EglContext::readPixels() const {
    FramePixels out;
    out.width = m_width;
    out.height = m_height;
    out.rgba.resize(static_cast<size_t>(m_width) * m_height * 4);
    GLState::flushPendingDraws();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> bottomUp(out.rgba.size());
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    const size_t row = static_cast<size_t>(m_width) * 4;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(out.rgba.data() + y * row, bottomUp.data() + (m_height - 1 - y) * row, row);
    return out;
}

} // namespace engine
