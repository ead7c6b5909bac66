/*
 * Turns a short text description into a particle plist and a PNG picture. writeParticlePlist sorts
 * the entries into plist keys and picture settings, then pixels, pngFile and the checksum helpers
 * build the picture in memory. The PNG goes to a file beside the plist or, through gzip and
 * base64, into the plist as a string. Data is stored without compression, which keeps the encoders
 * small. The helpers share no state except a constant CRC table, which serves PNG chunks and the
 * gzip trailer alike.
 */
#include "ParticleFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace engine::test {

namespace {

using Bytes = std::vector<unsigned char>;

// --- checksums and stored (uncompressed) deflate ---

uint32_t crc32(const unsigned char* data, std::size_t size, uint32_t crc = 0) {
    // Built once, on the first call. Entry n is what byte n leaves after eight shifts: 0x80 is
    // shifted down to 1 in seven steps, and the eighth turns it into 0xEDB88320.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The value is inverted on the way in and out. Passing an earlier result as crc therefore
    // continues that sum, and empty data leaves it unchanged.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Empty data gives 1. The single byte 97 gives a = 98 and b = 98, so the result is 0x00620062.
uint32_t adler32(const Bytes& data) {
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Most significant byte first, as PNG fields and the zlib checksum need it.
void putBE32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// Least significant byte first, the order of the two numbers that end a gzip stream.
void putLE32(Bytes& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// Deflate blocks that store the data as it is.
void putStoredBlocks(Bytes& out, const Bytes& data) {
    // The length field has 16 bits, so 70000 bytes become a block of 65535 and a last one of 4465.
    // The loop tests at its end because empty data still needs one final block.
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
        const bool last = at + n == data.size();
        // The lowest bit marks the final block and the next two, zero, mean stored. The rest pads
        // to a whole byte, where the length must start.
        out.push_back(last ? 1 : 0);
        const auto len = static_cast<uint16_t>(n);
        // The format repeats the length with its bits inverted, and a reader refuses the block
        // when the two disagree.
        const auto nlen = static_cast<uint16_t>(~len);
        out.insert(out.end(), {static_cast<unsigned char>(len), static_cast<unsigned char>(len >> 8),
                               static_cast<unsigned char>(nlen), static_cast<unsigned char>(nlen >> 8)});
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < data.size());
}

Bytes zlibStored(const Bytes& data) {
    // zlib requires the two header bytes, read as one number, to be a multiple of 31: 0x7801 is
    // 30721 = 31 × 991.
    Bytes out{0x78, 0x01};
    putStoredBlocks(out, data);
    putBE32(out, adler32(data));
    return out;
}

Bytes gzipStored(const Bytes& data) {
    // The time stamp in the header stays zero, so equal input gives equal bytes.
    Bytes out{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF};
    putStoredBlocks(out, data);
    putLE32(out, crc32(data.data(), data.size()));
    putLE32(out, static_cast<uint32_t>(data.size()));
    return out;
}

std::string base64(const Bytes& data) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Bytes missing from the last group count as zero and their digits become padding: the single
    // byte 0x4D gives the digits 19 and 16, so TQ==.
    for (std::size_t i = 0; i < data.size(); i += 3) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < data.size()) v |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < data.size()) v |= data[i + 2];
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < data.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? digits[v & 63] : '=';
    }
    return out;
}

// --- the picture ---

struct Picture {
    std::string shape = "disc";
    int size = 8;
    // Red is in the top byte and alpha in the lowest, the order of the hex digits in the
    // description.
    uint32_t rgba = 0xFFFFFFFF;
};

// On failure the picture may already be partly changed, so the caller must give it up.
bool parsePicture(const std::string& text, Picture& picture) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ':');)
        parts.push_back(part);
    if (parts.size() < 2 || parts.size() > 3) return false;
    if (parts[0] != "disc" && parts[0] != "square") return false;
    picture.shape = parts[0];
    char* end = nullptr;
    const long size = std::strtol(parts[1].c_str(), &end, 10);
    // An empty size parses as 0 and is refused by the lower bound.
    if (*end != '\0' || size < 1 || size > 1024) return false;
    picture.size = static_cast<int>(size);
    if (parts.size() == 3) {
        const unsigned long rgba = std::strtoul(parts[2].c_str(), &end, 16);
        // Demands all eight digits, so a colour without alpha is refused instead of being shifted
        // into the wrong channels.
        if (*end != '\0' || parts[2].size() != 8) return false;
        picture.rgba = static_cast<uint32_t>(rgba);
    }
    return true;
}

// RGBA rows, straight alpha. A disc fades out over its outermost pixel.
Bytes pixels(const Picture& picture) {
    // A row is a filter byte and four bytes per pixel, the form IDAT expects: size 2 gives 2 × 9 =
    // 18 bytes.
    const int n = picture.size;
    Bytes rows;
    const float radius = n * 0.5f;
    for (int y = 0; y < n; ++y) {
        rows.push_back(0); // filter: none
        for (int x = 0; x < n; ++x) {
            float coverage = 1.0f;
            if (picture.shape == "disc") {
                const float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
                // Measured from the pixel's centre. At size 8, pixel (0, 3) is 3.54 from the
                // middle, so its coverage is 4 - 3.54 = 0.46 and full alpha becomes 118; the
                // corner at 4.95 is clamped to 0.
                coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            }
            rows.push_back(static_cast<unsigned char>(picture.rgba >> 24));
            rows.push_back(static_cast<unsigned char>(picture.rgba >> 16));
            rows.push_back(static_cast<unsigned char>(picture.rgba >> 8));
            rows.push_back(static_cast<unsigned char>((picture.rgba & 0xFF) * coverage + 0.5f));
        }
    }
    return rows;
}

void putChunk(Bytes& png, const char* type, const Bytes& data) {
    putBE32(png, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so these two are joined first.
    // The type must have four characters.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    putBE32(png, crc32(body.data(), body.size()));
}

Bytes pngFile(const Picture& picture) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBE32(header, static_cast<uint32_t>(picture.size));
    putBE32(header, static_cast<uint32_t>(picture.size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    // PNG needs this order: the header first, the pixels next and the empty end chunk last.
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlibStored(pixels(picture)));
    putChunk(png, "IEND", {});
    return png;
}

// --- the plist ---

std::string escapeXml(const std::string& text) {
    std::string out;
    // Works on the source characters in one pass, so the ampersands it writes are not escaped
    // again.
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string plistValue(const std::string& value) {
    char* end = nullptr;
    if (!value.empty() && value.front() != '{') {
        // Integers are tried first because strtod would accept them too. 40 becomes an integer;
        // 2.5 stops at the point and becomes a real, as does 1e3; an empty value stays a string.
        std::strtoll(value.c_str(), &end, 10);
        if (*end == '\0') return "<integer>" + value + "</integer>";
        std::strtod(value.c_str(), &end);
        if (*end == '\0') return "<real>" + value + "</real>";
    }
    return "<string>" + escapeXml(value) + "</string>";
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps the PNG's newline bytes from being translated on platforms that do so.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

bool writeParticlePlist(const std::string& plistPath, const std::string& description) {
    namespace fs = std::filesystem;
    const fs::path plist(plistPath);
    std::vector<std::pair<std::string, std::string>> keys;
    Picture picture;
    bool hasPicture = true, embed = false;
    std::string textureFile;
    std::stringstream in(description);
    for (std::string entry; in >> entry;) {
        // Only the first equals sign separates, so a value may contain more of them, such as
        // base64 padding. An entry without a key is refused.
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0) return false;
        const std::string key = entry.substr(0, eq), value = entry.substr(eq + 1);
        if (key == "texture") {
            hasPicture = value != "none";
            if (hasPicture && !parsePicture(value, picture)) return false;
        } else if (key == "embed") {
            embed = value == "1";
        } else if (key == "textureFile") {
            textureFile = value;
        } else {
            keys.emplace_back(key, value);
        }
    }
    // fx/spark.plist gets spark.png, without the folder, because the name is relative to the
    // plist. An embedded picture leaves the name empty, and then no key is written.
    if (hasPicture && !embed && textureFile.empty()) textureFile = plist.stem().string() + ".png";
    if (!textureFile.empty()) keys.emplace_back("textureFileName", textureFile);
    if (hasPicture) {
        const Bytes png = pngFile(picture);
        if (embed) {
            keys.emplace_back("textureImageData", base64(gzipStored(png)));
        } else if (!writeFile(plist.parent_path() / textureFile, std::string(png.begin(), png.end()))) {
            return false;
        }
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : keys)
        xml += "    <key>" + escapeXml(key) + "</key>" + plistValue(value) + "\n";
    xml += "</dict>\n</plist>\n";
    return writeFile(plist, xml);
}

} // namespace engine::test
