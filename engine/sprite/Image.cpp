/*
 * Decodes PNG and JPEG data into rows of 8-bit pixels, top row first, and writes such pixels back
 * to files. Loading from a file reads all bytes and passes them to initWithImageData, which picks
 * the decoder; raw pixels can be taken over directly. Decoded pixels have 3 channels, or 4 with
 * the colours premultiplied by alpha, and m_premultiplied tells savePng whether to undo that. Both
 * libraries report errors by jumping back to a setjmp point, which shapes the order of
 * declarations and cleanup in the codecs.
 */
#include "engine/sprite/Image.h"

#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/render/EglContext.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace engine {

namespace {

// Pictures beyond the limits on outside input are refused from their header.
bool sizeAllowed(std::uint64_t width, std::uint64_t height) {
    // The callers pass 32-bit sizes, so the product cannot overflow in 64 bits.
    return width > 0 && height > 0 && width <= limits::kMaxImageSide && height <= limits::kMaxImageSide &&
           width * height <= limits::kMaxImagePixels;
}

// The suffix must be given in lower case, because only the characters of s are folded, and only A
// to Z.
bool endsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = s[s.size() - n + i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != suffix[i]) return false;
    }
    return true;
}

// A read position over the caller's bytes, which it does not own; they must outlive the decoding.
struct PngReader {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp point in decodePng, so truncated data
    // fails instead of being read past its end.
    if (r->offset + length > r->size) png_error(png, "read past the end");
    std::memcpy(out, r->data + r->offset, length);
    r->offset += length;
}

void pngWarning(png_structp, png_const_charp) {}

// mgr must stay the first member: libjpeg keeps a pointer to it, and jpegErrorExit casts that
// pointer back to the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Takes the place of libjpeg's default handler, which ends the process. It must not return either,
// so it jumps back to the codec that set err->jump.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

void premultiply(std::vector<std::uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 =
        // 100. Alpha 255 leaves a colour unchanged and alpha 0 makes it 0.
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

} // namespace

// Recognizes the format by its leading bytes; the size is tested first so that short data is not
// read beyond its end.
Image::Format Image::detectFormat(const unsigned char* data, size_t size) {
    static const unsigned char pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, pngMagic, 8) == 0) return Format::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

bool Image::initWithImageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("Image: cannot open %s", path.c_str());
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Any extension other than the JPEG ones suggests PNG. The hint matters only when the content
    // is not recognized, so a JPEG named .png still decodes as JPEG.
    Format hint = endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg") ? Format::Jpeg : Format::Png;
    return initWithImageData(bytes.data(), bytes.size(), hint, path);
}

bool Image::initWithImageData(const unsigned char* data, size_t size, Format hint, const std::string& name) {
    // The old picture is dropped before anything can fail, and a decoder that fails midway is
    // cleaned up below, so a false result leaves the image empty.
    m_data.clear();
    m_width = m_height = m_channels = 0;
    m_premultiplied = false;
    const char* shown = name.empty() ? "(data)" : name.c_str();
    if (!data || size == 0) {
        log("Image: no data in %s", shown);
        return false;
    }
    Format f = detectFormat(data, size);
    if (f == Format::Unknown) f = hint;
    bool ok = false;
    if (f == Format::Png)
        ok = decodePng(data, size, shown);
    else if (f == Format::Jpeg)
        ok = decodeJpeg(data, size, shown);
    else
        log("Image: unknown image format in %s", shown);
    if (!ok) {
        m_data.clear();
        m_width = m_height = m_channels = 0;
    }
    return ok;
}

// Copies the pixels, so the caller keeps its buffer, which must hold width * height * channels
// bytes. Rejected arguments leave the current picture untouched. The premultiplied flag only
// records the state of the data, without converting it, and is dropped for 3 channels, which have
// no alpha.
bool Image::initWithRawData(const unsigned char* data, int width, int height, int channels,
                            bool premultiplied) {
    if (!data || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
    m_width = width;
    m_height = height;
    m_channels = channels;
    m_premultiplied = premultiplied && channels == 4;
    m_data.assign(data, data + static_cast<size_t>(width) * height * channels);
    return true;
}

bool Image::initWithFramePixels(const FramePixels& pixels) {
    return initWithRawData(pixels.rgba.data(), pixels.width, pixels.height, 4, false);
}

// Asks libpng to convert whatever the file holds to 8-bit RGB or RGBA, then premultiplies the
// result if it has alpha.
bool Image::decodePng(const unsigned char* data, size_t size, const std::string& name) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngReader reader{data, size, 0};
    // Declared before setjmp so that it is still in scope after a jump and its memory is freed by
    // the return there.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        log("Image: cannot decode the PNG %s", name.c_str());
        return false;
    }
    png_set_read_fn(png, &reader, pngRead);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    // Checked right after the header, before memory for the pixels is allocated.
    if (!sizeAllowed(w, h)) png_error(png, "bad size");
    int colorType = png_get_color_type(png, info);
    // These requests bring every kind of PNG to one layout: 16-bit samples are cut to 8, packed
    // samples get a byte each, palette and grey become RGB, and a tRNS chunk becomes an alpha
    // channel.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    // Applies the requests to info, so the channel count and row size read below describe the
    // output. A palette picture 10 pixels wide with tRNS now reports 4 channels and 40 bytes a
    // row.
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info);
    if (channels != 3 && channels != 4) png_error(png, "unexpected channels");
    m_width = static_cast<int>(w);
    m_height = static_cast<int>(h);
    m_channels = channels;
    size_t rowBytes = png_get_rowbytes(png, info);
    // The row pointers and later pixel access assume rows without padding.
    if (rowBytes != static_cast<size_t>(w) * channels) png_error(png, "unexpected row size");
    m_data.resize(rowBytes * h);
    // libpng writes straight into m_data through these pointers, so m_data must not be resized
    // until reading is done.
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = m_data.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    if (m_channels == 4) {
        premultiply(m_data);
        m_premultiplied = true;
    }
    return true;
}

// Produces 3-channel RGB, so there is no alpha to premultiply. An error inside libjpeg lands in
// the setjmp branch, which frees the decoder.
bool Image::decodeJpeg(const unsigned char* data, size_t size, const std::string& name) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.output_message = [](j_common_ptr) {};
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        log("Image: cannot decode the JPEG %s", name.c_str());
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Set after the header is read, because jpeg_read_header fills in its own default.
    cinfo.out_color_space = JCS_RGB;
    // The decoder's own memory (progressive pictures keep every coefficient).
    cinfo.mem->max_memory_to_use = 8 * limits::kMaxImagePixels;
    // Computes the output size without starting the decoder, so an oversized picture is refused
    // before the large allocations.
    jpeg_calc_output_dimensions(&cinfo);
    if (!sizeAllowed(cinfo.output_width, cinfo.output_height)) {
        jpeg_destroy_decompress(&cinfo);
        log("Image: cannot decode the JPEG %s", name.c_str());
        return false;
    }
    jpeg_start_decompress(&cinfo);
    // The size is now final, and the buffer and row offsets below count on exactly 3 bytes a
    // pixel.
    if (!sizeAllowed(cinfo.output_width, cinfo.output_height) || cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        log("Image: cannot decode the JPEG %s", name.c_str());
        return false;
    }
    m_width = static_cast<int>(cinfo.output_width);
    m_height = static_cast<int>(cinfo.output_height);
    m_channels = 3;
    m_data.resize(static_cast<size_t>(m_width) * m_height * 3);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
    // row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = m_data.data() + static_cast<size_t>(cinfo.output_scanline) * m_width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Every extension other than .jpg and .jpeg is written as PNG. toRGB matters only there, as JPEG
// has no alpha in any case.
bool Image::saveToFile(const std::string& path, bool toRGB) const {
    if (m_data.empty()) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    if (endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg")) return saveJpeg(path);
    return savePng(path, toRGB);
}

bool Image::savePng(const std::string& path, bool toRGB) const {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) {
        log("Image: cannot write %s", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(fp);
        return false;
    }
    // Alpha is written only if the picture has it and the caller did not ask for plain RGB.
    const int outChannels = (m_channels == 4 && !toRGB) ? 4 : 3;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(m_width) * m_height * outChannels);
    for (size_t i = 0, n = static_cast<size_t>(m_width) * m_height; i < n; ++i) {
        const std::uint8_t* src = m_data.data() + i * m_channels;
        std::uint8_t* dst = pixels.data() + i * outChannels;
        unsigned a = m_channels == 4 ? src[3] : 255;
        // Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) / 128 =
        // 128. Alpha 0 is left out as it would divide by zero, alpha 255 needs no change, and the
        // cap keeps a colour larger than its alpha within a byte. Without an alpha channel in the
        // file, the stored colours are written as they are.
        for (int c = 0; c < 3; ++c) {
            unsigned v = src[c];
            // Files hold straight alpha.
            if (m_premultiplied && outChannels == 4 && a > 0 && a < 255)
                v = std::min(255u, (v * 255 + a / 2) / a);
            dst[c] = static_cast<std::uint8_t>(v);
        }
        if (outChannels == 4) dst[3] = static_cast<std::uint8_t>(a);
    }
    std::vector<png_bytep> rows(m_height);
    for (int y = 0; y < m_height; ++y)
        rows[y] = pixels.data() + static_cast<size_t>(y) * m_width * outChannels;
    // Set only after pixels and rows are built, so a jump back skips no destructors and both are
    // freed on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        log("Image: cannot write %s", path.c_str());
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, m_width, m_height, 8, outChannels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so its result decides whether the file
    // was written.
    return std::fclose(fp) == 0;
}

// Drops the alpha and keeps the stored colours; for premultiplied pixels this equals the picture
// laid over black.
bool Image::saveJpeg(const std::string& path) const {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) {
        log("Image: cannot write %s", path.c_str());
        return false;
    }
    std::vector<std::uint8_t> rgb(static_cast<size_t>(m_width) * m_height * 3);
    for (size_t i = 0, n = static_cast<size_t>(m_width) * m_height; i < n; ++i)
        std::memcpy(rgb.data() + i * 3, m_data.data() + i * m_channels, 3);
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(fp);
        log("Image: cannot write %s", path.c_str());
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, fp);
    cinfo.image_width = static_cast<JDIMENSION>(m_width);
    cinfo.image_height = static_cast<JDIMENSION>(m_height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality is on a scale up to 100; TRUE keeps the quantization tables within the baseline
    // range.
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb.data() + static_cast<size_t>(cinfo.next_scanline) * m_width * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes out what the compressor still holds, so it must come before the destroy. libjpeg does
    // not close fp, which is left to the line below.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(fp) == 0;
}

} // namespace engine
