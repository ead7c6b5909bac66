/*
 * Holds a GL texture name together with the sizes, format and filter settings that describe it. An
 * init either uploads raw or decoded pixels or takes over the GL name of a parsed PVR. A
 * placeholder from qelCreate borrows the default texture's name, so m_isQelTexture decides whether
 * a name may be deleted. Filter settings outlive the GL texture, and initWithData applies them to
 * the next one. Calls that reach GL need a current context on their thread.
 */
#include "engine/sprite/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/TextureHooks.h"
#include "engine/sprite/TexturePVR.h"

#include <cstdio>

namespace engine {

int bitsPerPixelForFormat(int format) {
    // Indexed by PixelFormat's number, so the order must follow the enum: 2 (RGB565) gives 16, 8
    // (PVRTC4) gives 4.
    static const int kBits[] = {32, 32, 16, 8, 8, 16, 16, 16, 4, 2};
    return format >= 0 && format < 10 ? kBits[format] : -1;
}

namespace {
bool s_pvrPremultiplied = false;
}

void Texture2D::setPVRImagesHavePremultipliedAlpha(bool premultiplied) {
    s_pvrPremultiplied = premultiplied;
}
bool Texture2D::PVRImagesHavePremultipliedAlpha() {
    return s_pvrPremultiplied;
}

Texture2D::~Texture2D() {
    releaseGLTexture();
}

Texture2D* Texture2D::qelCreate(const Size& size) {
    auto* texture = new Texture2D();
    Texture2D* fallback = TextureHooks::defaultTextureOrNull();
    texture->m_name = fallback ? fallback->getName() : 0;
    texture->m_isQelTexture = true;
    texture->m_contentSize = size;
    texture->m_pixelsWide = static_cast<int>(static_cast<unsigned>(size.width));
    texture->m_pixelsHigh = static_cast<int>(static_cast<unsigned>(size.height));
    texture->m_format = PixelFormat::RGBA8888;
    texture->m_maxS = 1.0f;
    texture->m_maxT = 1.0f;
    texture->m_premultipliedAlpha = true;
    texture->m_hasMipmaps = false;
    texture->autorelease();
    return texture;
}

bool Texture2D::qelInitWithPVRFile(TexturePVR* pvr) {
    Size full;
    // Taken before the checks, so a size remembered for this texture is consumed even when the
    // init fails.
    const bool scaled = TextureHooks::popScale(full);
    if (!pvr || (!pvr->getName() && !pvr->createGLTexture())) return false;
    releaseGLTexture();
    // The GL name changes owner here, so the caller may release pvr afterwards, as initWithPVRFile
    // does.
    m_name = pvr->takeName();
    m_pixelsWide = pvr->getWidth();
    m_pixelsHigh = pvr->getHeight();
    m_maxS = 1.0f;
    m_maxT = 1.0f;
    m_format = pvr->getFormat();
    m_premultipliedAlpha = pvr->isPremultiplied();
    m_hasMipmaps = pvr->levelCount() > 1;
    if (scaled) {
        m_pixelsWide = static_cast<int>(full.width);
        m_pixelsHigh = static_cast<int>(full.height);
    }
    m_contentSize = Size(static_cast<float>(m_pixelsWide), static_cast<float>(m_pixelsHigh));
    return true;
}

bool Texture2D::initWithPVRFile(const std::string& path) {
    auto* pvr = new TexturePVR();
    const bool ok = pvr->initWithContentsOfFile(path) && qelInitWithPVRFile(pvr);
    pvr->release();
    return ok;
}

// Unlike releaseGLTexture, this leaves a placeholder its borrowed name, so it goes on showing the
// default texture.
void Texture2D::qelUnLoadTextureName() {
    if (!m_name || m_isQelTexture) return;
    GLState::deleteTexture(m_name);
    m_name = 0;
    ENGINE_CHECK_GL_ERROR();
}

bool Texture2D::initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                             const Size& contentSize) {
    // The arguments are checked before the old texture is released, so a refused call leaves the
    // object as it was.
    if (!data || pixelsWide <= 0 || pixelsHigh <= 0) {
        log("Texture2D: bad data for a %dx%d texture", pixelsWide, pixelsHigh);
        return false;
    }
    if (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB888) {
        log("Texture2D: pixel format %d cannot be uploaded from raw data", static_cast<int>(format));
        return false;
    }
    releaseGLTexture();
    // Rows come tightly packed: an RGB888 row of 5 pixels is 15 bytes, where GL's default
    // alignment of 4 would step 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_name);
    GLState::bindTexture2D(m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_params.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_params.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_params.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_params.wrapT);
    const GLenum glFormat = format == PixelFormat::RGBA8888 ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, glFormat, pixelsWide, pixelsHigh, 0, glFormat, GL_UNSIGNED_BYTE, data);
    ENGINE_CHECK_GL_ERROR();
    m_format = format;
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_contentSize = contentSize;
    // Share of the texture the content fills: a width of 100 in 128 pixels gives 0.78125.
    m_maxS = contentSize.width / pixelsWide;
    m_maxT = contentSize.height / pixelsHigh;
    m_hasMipmaps = false;
    return true;
}

bool Texture2D::initWithImage(Image* image) {
    Size full;
    const bool scaled = TextureHooks::popScale(full);
    if (!image || image->getData().empty()) {
        log("Texture2D: no image");
        return false;
    }
    const PixelFormat format = image->hasAlpha() ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    const Size size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    if (!initWithData(image->getData().data(), format, image->getWidth(), image->getHeight(), size))
        return false;
    m_premultipliedAlpha = image->isPremultipliedAlpha();
    // The GL storage keeps the image's size and the reported sizes change. A 512x512 image with a
    // remembered 1024x1024 reports 1024x1024, and a maximum of 1 still spans the whole texture.
    if (scaled) {
        m_contentSize = full;
        m_pixelsWide = static_cast<int>(full.width);
        m_pixelsHigh = static_cast<int>(full.height);
        m_maxS = 1.0f;
        m_maxT = 1.0f;
    }
    return true;
}

void Texture2D::setTexParameters(const TexParams& params) {
    // Kept even without a GL name, so that a later initWithData can apply them.
    m_params = params;
    if (!m_name) return;
    GLState::bindTexture2D(m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, params.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, params.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, params.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, params.wrapT);
}

void Texture2D::setAntiAliasTexParameters() {
    // A mipmap filter is chosen just when levels exist, since GL treats a texture lacking them as
    // incomplete. The wrap modes are kept.
    setTexParameters({m_hasMipmaps ? GLenum(GL_LINEAR_MIPMAP_NEAREST) : GLenum(GL_LINEAR), GL_LINEAR,
                      m_params.wrapS, m_params.wrapT});
}

void Texture2D::setAliasTexParameters() {
    setTexParameters({m_hasMipmaps ? GLenum(GL_NEAREST_MIPMAP_NEAREST) : GLenum(GL_NEAREST), GL_NEAREST,
                      m_params.wrapS, m_params.wrapT});
}

void Texture2D::generateMipmap() {
    if (!m_name) return;
    GLState::bindTexture2D(m_name);
    glGenerateMipmap(GL_TEXTURE_2D);
    // The filters stay as they were; call setAntiAliasTexParameters or setAliasTexParameters
    // afterwards to sample the new levels.
    m_hasMipmaps = true;
}

void Texture2D::releaseGLTexture() {
    // A placeholder's name belongs to the default texture; deleting it would take the picture from
    // everything else showing it.
    if (m_name && !m_isQelTexture) GLState::deleteTexture(m_name);
    m_name = 0;
}

std::string Texture2D::description() const {
    char text[160];
    std::snprintf(text, sizeof text, "<Texture2D | Name = %u | Dimensions = %d x %d | Format = %d>", m_name,
                  m_pixelsWide, m_pixelsHigh, static_cast<int>(m_format));
    return text;
}

} // namespace engine
