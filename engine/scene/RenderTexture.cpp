/*
 * Renders nodes into a texture by pointing GL at a framebuffer that has the texture attached.
 * Initialization builds the texture, the framebuffer and a sprite child that shows the result.
 * After that, begin saves the bound framebuffer, the viewport and both matrices, and end puts them
 * back, so the two must be paired around the visits. The saved state has room for one level only,
 * which is why a second begin is refused while m_bBegun is set. Reading back goes through
 * newImage, which saveToFile builds on.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/Sprite.h"

#include <cstring>
#include <vector>

namespace engine {

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, bool depthStencil) {
    auto* rt = new RenderTexture();
    // A failed initialization may leave some GL objects made; deleting the object frees them
    // through the destructor.
    if (!rt->initWithWidthAndHeight(width, height, format, depthStencil)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

// The ids stay 0 until they are generated, so this also works on a half-initialized object. The
// sprite is not released here because it belongs to the node's children.
RenderTexture::~RenderTexture() {
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_depthStencil) glDeleteRenderbuffers(1, &m_depthStencil);
    if (m_pTexture) m_pTexture->release();
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format, bool depthStencil) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0 || (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB888)) {
        log("RenderTexture: bad size %dx%d or format %d", width, height, static_cast<int>(format));
        return false;
    }
    const int channels = format == PixelFormat::RGBA8888 ? 4 : 3;
    // The texture starts out as all zero bytes, so nothing undefined shows before the first draw.
    // The cast comes first so that the product is computed in size_t rather than int.
    std::vector<unsigned char> zeros(static_cast<size_t>(width) * height * channels, 0);
    m_pTexture = new Texture2D();
    if (!m_pTexture->initWithData(zeros.data(), format, width, height, Size(float(width), float(height))))
        return false;
    // The current framebuffer is remembered and rebound below rather than assuming 0, since this
    // may run while another target is bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFbo);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    if (depthStencil) {
        glGenRenderbuffers(1, &m_depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    }
    // The status must be asked while the new framebuffer is bound, but the old one is rebound
    // before the result is judged, so the failure path leaves the binding as it was.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFbo));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: framebuffer incomplete (0x%04X)", status);
        return false;
    }
    m_pTexture->setAliasTexParameters();
    m_pSprite = Sprite::createWithTexture(m_pTexture);
    if (!m_pSprite) return false;
    // GL's rows run bottom-up: flip so that the picture shows upright.
    m_pSprite->setFlipY(true);
    m_pSprite->setBlendFunc(kBlendAlphaPremultiplied);
    addChild(m_pSprite);
    return true;
}

void RenderTexture::begin() {
    if (m_bBegun) {
        log("RenderTexture: begin while drawing");
        return;
    }
    m_bBegun = true;
    // Draws queued so far belong to the previous target, so they must go out before the
    // framebuffer changes.
    GLState::flushPendingDraws();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFbo);
    glGetIntegerv(GL_VIEWPORT, m_oldViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, m_pTexture->getPixelsWide(), m_pTexture->getPixelsHigh());
    // One unit equals one pixel here: a 256x128 texture shows x from 0 to 256 and y from 0 to 128,
    // with depths between -1024 and 1024. Both pushes are undone in end.
    MatrixStack::projection().push();
    MatrixStack::projection().ortho(0, float(m_pTexture->getPixelsWide()), 0,
                                    float(m_pTexture->getPixelsHigh()), -1024, 1024);
    MatrixStack::modelView().push();
    MatrixStack::modelView().loadIdentity();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClearMask(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    beginWithClearMask(r, g, b, a, depth, stencil,
                       GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClearMask(float r, float g, float b, float a, float depth, int stencil,
                                       unsigned mask) {
    begin();
    GLState::flushPendingDraws();
    GLfloat oldColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glClearColor(r, g, b, a);
    glClearDepthf(depth);
    glClearStencil(stencil);
    glClear(mask);
    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
}

void RenderTexture::end() {
    // Without a matching begin there is nothing to restore, and the pops would unbalance the
    // matrix stacks.
    if (!m_bBegun) return;
    m_bBegun = false;
    // What the visits queued must reach the texture while its framebuffer is still bound.
    GLState::flushPendingDraws();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFbo));
    glViewport(m_oldViewport[0], m_oldViewport[1], m_oldViewport[2], m_oldViewport[3]);
    MatrixStack::modelView().pop();
    MatrixStack::projection().pop();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

Image* RenderTexture::newImage() {
    const int w = m_pTexture->getPixelsWide(), h = m_pTexture->getPixelsHigh();
    std::vector<unsigned char> bottomUp(static_cast<size_t>(w) * h * 4);
    GLState::flushPendingDraws();
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Four channels are read even from an RGB888 texture, where GL reports the missing alpha as
    // full; the buffers are therefore sized with 4, not the texture's own channel count.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    std::vector<unsigned char> rows(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first, so the rows are copied in reverse: with h = 3, output row 0
    // comes from row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(rows.data() + y * row, bottomUp.data() + (h - 1 - y) * row, row);
    auto* image = new Image();
    // Drawing with premultiplied blending leaves premultiplied pixels.
    if (!image->initWithRawData(rows.data(), w, h, 4, true)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

bool RenderTexture::saveToFile(const std::string& path) {
    // The image is autoreleased, so neither path releases it here.
    Image* image = newImage();
    if (!image || !image->saveToFile(path)) {
        log("RenderTexture: cannot save %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
