/*
 * Turns a PVR container, optionally wrapped in CCZ compression, into a GL texture in two separate
 * stages. The initWith functions inflate the wrapper, let parseV2 or parseV3 read the header, and
 * end in takeLevels, which copies the pixels and records where each mipmap level lies; none of
 * them calls GL. createGLTexture then uploads those levels and needs a current GL context. The
 * object owns the GL name until takeName hands it over, and the pixels until releaseData.
 */
#include "engine/sprite/TexturePVR.h"

#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/sprite/TextureHooks.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Both header versions have this size; version 2 also states its own length, which may be larger.
constexpr size_t kHeaderSize = 52;
constexpr size_t kCCZHeaderSize = 16;
// The bytes 'P', 'V', 'R', 3 read as a little-endian number.
constexpr std::uint32_t kV3Magic = 0x03525650;

// Built byte by byte, so it works on any host byte order and at unaligned addresses. The casts
// come before the shifts because a byte of 0x80 or more shifted by 24 would overflow an int.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
           std::uint32_t(p[0]) << 24;
}

std::uint64_t le64(const unsigned char* p) {
    return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32;
}

// One uncompressed format of the container.
struct FormatInfo {
    PixelFormat format;
    int bitsPerPixel;
    bool alpha;
    // Set for BGRA data, whose first and third bytes takeLevels exchanges so that it can be
    // uploaded as RGBA.
    bool swapRedBlue;
};

// Version 2 format codes (the low byte of the flags).
bool v2Format(std::uint32_t code, FormatInfo& info) {
    switch (code) {
    case 0x10:
        info = {PixelFormat::RGBA4444, 16, true, false};
        return true;
    case 0x11:
        info = {PixelFormat::RGB5A1, 16, true, false};
        return true;
    case 0x12:
        info = {PixelFormat::RGBA8888, 32, true, false};
        return true;
    case 0x13:
        info = {PixelFormat::RGB565, 16, false, false};
        return true;
    case 0x15:
        info = {PixelFormat::RGB888, 24, false, false};
        return true;
    case 0x16:
        info = {PixelFormat::I8, 8, false, false};
        return true;
    case 0x17:
        info = {PixelFormat::AI88, 16, true, false};
        return true;
    case 0x1A:
        info = {PixelFormat::RGBA8888, 32, true, true};
        return true;
    case 0x1B:
        info = {PixelFormat::A8, 8, true, false};
        return true;
    default:
        return false;
    }
}

// The first channel name goes into the lowest byte, and a shorter order leaves its upper name
// bytes 0. "rgba" with 8, 8, 8, 8 gives 0x0808080861626772; "a" with 8, 0, 0, 0 gives
// 0x0000000800000061.
constexpr std::uint64_t v3Code(const char* order, unsigned b0, unsigned b1, unsigned b2, unsigned b3) {
    std::uint64_t v = 0;
    for (int i = 0; i < 4 && order[i]; ++i)
        v |= std::uint64_t(static_cast<unsigned char>(order[i])) << (8 * i);
    return v | std::uint64_t(b0) << 32 | std::uint64_t(b1) << 40 | std::uint64_t(b2) << 48 |
           std::uint64_t(b3) << 56;
}

// Version 3 formats: channel names in the low four bytes, bit counts in the
// high four. A code whose high half is 0 names a GPU-compressed format.
bool v3Format(std::uint64_t code, FormatInfo& info) {
    struct Entry {
        std::uint64_t code;
        FormatInfo info;
    };
    static const Entry kFormats[] = {
        {v3Code("rgba", 8, 8, 8, 8), {PixelFormat::RGBA8888, 32, true, false}},
        {v3Code("bgra", 8, 8, 8, 8), {PixelFormat::RGBA8888, 32, true, true}},
        {v3Code("rgb", 8, 8, 8, 0), {PixelFormat::RGB888, 24, false, false}},
        {v3Code("rgb", 5, 6, 5, 0), {PixelFormat::RGB565, 16, false, false}},
        {v3Code("rgba", 4, 4, 4, 4), {PixelFormat::RGBA4444, 16, true, false}},
        {v3Code("rgba", 5, 5, 5, 1), {PixelFormat::RGB5A1, 16, true, false}},
        {v3Code("a", 8, 0, 0, 0), {PixelFormat::A8, 8, true, false}},
        {v3Code("l", 8, 0, 0, 0), {PixelFormat::I8, 8, false, false}},
        {v3Code("la", 8, 8, 0, 0), {PixelFormat::AI88, 16, true, false}},
    };
    // The whole 64-bit code must match, so the same channels with other bit counts are refused.
    for (const Entry& e : kFormats) {
        if (e.code == code) {
            info = e.info;
            return true;
        }
    }
    return false;
}

struct GLFormat {
    GLenum format;
    GLenum type;
};

// RGBA8888 has no case of its own and is served by the default.
GLFormat glFormatOf(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGB888:
        return {GL_RGB, GL_UNSIGNED_BYTE};
    case PixelFormat::RGB565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case PixelFormat::RGBA4444:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case PixelFormat::RGB5A1:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case PixelFormat::A8:
        return {GL_ALPHA, GL_UNSIGNED_BYTE};
    case PixelFormat::I8:
        return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case PixelFormat::AI88:
        return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    default:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

// Must agree with glFormatOf, since level lengths come from here while GL reads by format and
// type. The default covers the 16-bit formats, so a new format of another size needs its own case.
int bytesPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGBA8888:
        return 4;
    case PixelFormat::RGB888:
        return 3;
    case PixelFormat::A8:
    case PixelFormat::I8:
        return 1;
    default:
        return 2;
    }
}

} // namespace

TexturePVR::~TexturePVR() {
    // Only a name not handed over by takeName is deleted here.
    if (m_name) GLState::deleteTexture(m_name);
}

bool TexturePVR::isCCZ(const unsigned char* data, size_t size) {
    return data && size >= 4 && std::memcmp(data, "CCZ!", 4) == 0;
}

bool TexturePVR::inflateCCZ(const unsigned char* data, size_t size, std::vector<unsigned char>& out) {
    // "CCZ!", compression type (2 bytes, 0 = zlib), version (2), reserved
    // (4), uncompressed length (4, big-endian), then the zlib stream.
    if (!isCCZ(data, size) || size < kCCZHeaderSize) return false;
    const unsigned type = unsigned(data[4]) << 8 | data[5];
    const std::uint32_t length = be32(data + 12);
    // zlib expands at most about 1032 times: a header that asks for more than
    // the stream can give, or for more than the limit, is refused unread.
    const std::uint64_t most = std::uint64_t(size - kCCZHeaderSize) * 1032u + 64u;
    if (type != 0 || length == 0 || length > most) return false;
    if (length > limits::kMaxFileBytes) {
        log("TexturePVR: refused a compressed texture of %u bytes (the limit is %zu)", unsigned(length),
            limits::kMaxFileBytes);
        return false;
    }
    out.resize(length);
    // Holds the room in out on entry and the bytes written on return. A stream that ends short of
    // the header's length is refused as damaged.
    uLongf produced = length;
    if (uncompress(out.data(), &produced, data + kCCZHeaderSize, uLong(size - kCCZHeaderSize)) != Z_OK ||
        produced != length) {
        out.clear();
        return false;
    }
    return true;
}

bool TexturePVR::initWithContentsOfFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!TextureHooks::readBytes(path, bytes) || bytes.empty()) {
        log("TexturePVR: cannot read %s", path.c_str());
        return false;
    }
    return initWithData(bytes.data(), bytes.size(), path);
}

bool TexturePVR::initWithData(const unsigned char* data, size_t size, const std::string& name) {
    std::vector<unsigned char> inflated;
    if (isCCZ(data, size)) {
        if (!inflateCCZ(data, size, inflated)) {
            log("TexturePVR: damaged compressed container %s", name.c_str());
            return false;
        }
        // From here data points into inflated, which lives until this function returns; that
        // suffices because takeLevels copies the pixels.
        data = inflated.data();
        size = inflated.size();
    }
    // Cleared before parsing, so a refused header leaves no levels of an earlier picture for
    // createGLTexture to upload.
    m_levels.clear();
    m_data.clear();
    if (size >= kHeaderSize && le32(data) == kV3Magic) return parseV3(data, size, name);
    // Version 2 keeps its magic at offset 44, not at the start, so the size check must come before
    // the comparison.
    if (size >= kHeaderSize && std::memcmp(data + 44, "PVR!", 4) == 0) return parseV2(data, size, name);
    log("TexturePVR: %s is not a PVR file", name.c_str());
    return false;
}

bool TexturePVR::parseV2(const unsigned char* data, size_t size, const std::string& name) {
    const std::uint32_t headerLength = le32(data);
    const std::uint32_t flags = le32(data + 16);
    FormatInfo info{};
    if (!v2Format(flags & 0xff, info)) {
        log("TexturePVR: %s uses pixel format 0x%02x, which this GL ES cannot show", name.c_str(),
            flags & 0xff);
        return false;
    }
    // Also keeps size - headerLength below from wrapping round.
    if (headerLength < kHeaderSize || headerLength > size) {
        log("TexturePVR: %s has a bad header", name.c_str());
        return false;
    }
    m_height = int(le32(data + 4));
    m_width = int(le32(data + 8));
    m_format = info.format;
    m_hasAlpha = info.alpha;
    m_swapRedBlue = info.swapRedBlue;
    // Taken from a global Texture2D setting, whereas parseV3 reads it from the file's own flags.
    m_premultiplied = Texture2D::PVRImagesHavePremultipliedAlpha();
    // Version 2 counts the mipmaps besides the base level, so 3 means 4 levels. The cap keeps a
    // wild value from becoming a negative int.
    const int levels = int(std::min<std::uint32_t>(le32(data + 12), 16)) + 1;
    return takeLevels(data + headerLength, size - headerLength, levels, name);
}

bool TexturePVR::parseV3(const unsigned char* data, size_t size, const std::string& name) {
    const std::uint32_t flags = le32(data + 4);
    const std::uint64_t code = le64(data + 8);
    FormatInfo info{};
    if (!v3Format(code, info)) {
        log("TexturePVR: %s uses pixel format 0x%llx, which this GL ES cannot show", name.c_str(),
            static_cast<unsigned long long>(code));
        return false;
    }
    const std::uint32_t metadata = le32(data + 48);
    // The subtraction cannot wrap, because initWithData calls this only with at least kHeaderSize
    // bytes.
    if (metadata > size - kHeaderSize) {
        log("TexturePVR: %s has a bad header", name.c_str());
        return false;
    }
    m_height = int(le32(data + 24));
    m_width = int(le32(data + 28));
    m_format = info.format;
    m_hasAlpha = info.alpha;
    m_swapRedBlue = info.swapRedBlue;
    m_premultiplied = (flags & 0x02) != 0;
    // Version 3 includes the base level in its count, so nothing is added; a count of 0 is read as
    // 1.
    const int levels = int(std::clamp<std::uint32_t>(le32(data + 44), 1, 16));
    const size_t start = kHeaderSize + metadata;
    return takeLevels(data + start, size - start, levels, name);
}

bool TexturePVR::takeLevels(const unsigned char* pixels, size_t available, int levels,
                            const std::string& name) {
    // Header sizes above the int range arrive here as negative numbers and are refused by the
    // first tests. The limits also keep the length products below small.
    if (m_width <= 0 || m_height <= 0 || unsigned(m_width) > limits::kMaxImageSide ||
        unsigned(m_height) > limits::kMaxImageSide ||
        std::uint64_t(m_width) * std::uint64_t(m_height) > limits::kMaxImagePixels) {
        log("TexturePVR: %s has a bad size %d x %d", name.c_str(), m_width, m_height);
        return false;
    }
    const int bpp = bytesPerPixel(m_format);
    size_t offset = 0;
    int w = m_width, h = m_height;
    for (int i = 0; i < levels; ++i) {
        const size_t length = size_t(w) * size_t(h) * size_t(bpp);
        // A file that ends early keeps its complete levels. An 8 x 4 picture at 4 bytes has levels
        // of 128, 32, 8 and 4 bytes; with 165 available, the first two are kept, as the third
        // would end at 168.
        if (offset + length > available) break;
        m_levels.push_back({offset, length});
        offset += length;
        // Halving stops at 1, so a long, narrow picture goes on shrinking along its other side.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    if (m_levels.empty()) {
        log("TexturePVR: %s is truncated", name.c_str());
        return false;
    }
    // Only the accepted levels are copied; bytes after them are dropped.
    m_data.assign(pixels, pixels + offset);
    // Steps by four bytes, which fits because the formats that set this flag are 32-bit.
    if (m_swapRedBlue)
        for (size_t i = 0; i + 3 < m_data.size(); i += 4)
            std::swap(m_data[i], m_data[i + 2]);
    return true;
}

bool TexturePVR::createGLTexture() {
    if (m_levels.empty()) return false;
    if (m_name) GLState::deleteTexture(m_name);
    const GLFormat gl = glFormatOf(m_format);
    // Rows are stored without padding. Under GL's default alignment of 4, a row of three RGB888
    // pixels would be read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_name);
    GLState::bindTexture2D(m_name);
    // GL's default minifying filter expects mipmaps, and a texture with only one level would be
    // incomplete under it.
    const GLint minFilter = m_levels.size() > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // OpenGL ES 2 samples textures whose sides are not powers of two only with edge clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    int w = m_width, h = m_height;
    for (size_t i = 0; i < m_levels.size(); ++i) {
        // The internal format repeats the pixel format because OpenGL ES 2 requires the two to
        // match.
        glTexImage2D(GL_TEXTURE_2D, GLint(i), GLint(gl.format), w, h, 0, gl.format, gl.type,
                     m_data.data() + m_levels[i].offset);
        if (GLenum err = glGetError(); err != GL_NO_ERROR) {
            log("TexturePVR: GL error 0x%04x uploading level %zu", err, i);
            GLState::deleteTexture(m_name);
            // Zeroed so that the destructor or a later attempt does not delete the same name
            // again.
            m_name = 0;
            return false;
        }
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return true;
}

// The caller becomes responsible for deleting the GL texture; a second call returns 0.
unsigned TexturePVR::takeName() {
    const unsigned name = m_name;
    m_name = 0;
    return name;
}

void TexturePVR::releaseData() {
    // Swapping with an empty vector gives the memory back, which clear() alone would not. Without
    // levels, createGLTexture returns false until new data is loaded.
    std::vector<unsigned char>().swap(m_data);
    m_levels.clear();
}

} // namespace engine
