/*
 * Turns a plain text drawing of a font into image files for the tests. parseFontDescription()
 * reads the text into a FontDescription, which then goes either to writeBitmapFont(), for a .fnt
 * with its page image, or to writeCharAtlas(), for a strip of equal cells. Both paint the glyph
 * rows into an RGBA buffer and hand it to writePng(), which builds the PNG itself with
 * uncompressed data and so needs no image library. Failures come back as false, with a message in
 * error where the function takes one.
 */
#include "BitmapFontWriter.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace fixtures {

namespace {

// The CRC-32 that PNG uses, one table lookup per byte. The value is inverted on entry and on exit,
// so passing an earlier result as crc continues that sum over further data.
std::uint32_t crc32(const std::uint8_t* data, size_t size, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Highest byte first, as PNG requires for its integers.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The type must have four characters. The checksum covers type and data but not the length, which
// is why those two are gathered in body first.
void chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

// zlib data in stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
    // Deflate with a 32 KB window; the second byte makes the pair, 0x7801 = 30721, a multiple of
    // 31, as zlib demands.
    std::vector<std::uint8_t> out = {0x78, 0x01};
    size_t pos = 0;
    // Runs at least once, so that empty input still gets its final block.
    do {
        // A stored block has a 16-bit length: 70000 bytes become blocks of 65535 and 4465.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        // Bit 0 marks the last block; the zero bits above it mean "stored". The length follows
        // with its low byte first, then its complement.
        out.push_back(pos + n == raw.size() ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n & 0xFF));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        out.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                   raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes. Unlike the block lengths, it is stored with the high
    // byte first.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

// Accepts "space", a hexadecimal form such as U+4E00, or a single byte. A character that takes
// several bytes in UTF-8 therefore needs the U+ form. Bad hex digits make stoul throw, which
// parseFontDescription() turns into its error.
bool parseCodePoint(const std::string& word, char32_t& out) {
    if (word == "space") {
        out = ' ';
        return true;
    }
    if (word.size() > 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+') {
        out = static_cast<char32_t>(std::stoul(word.substr(2), nullptr, 16));
        return true;
    }
    if (word.size() == 1) {
        out = static_cast<unsigned char>(word[0]);
        return true;
    }
    return false;
}

// Returns the fallback for a word with another key, so callers can offer each word to every key in
// turn and pass the current value as fallback. A value that is not a number throws.
int valueOf(const std::string& word, const char* key, int fallback) {
    const std::string prefix = std::string(key) + "=";
    return word.compare(0, prefix.size(), prefix) == 0 ? std::stoi(word.substr(prefix.size())) : fallback;
}

// Rows may differ in length; the widest one counts.
int glyphWidth(const FontGlyph& g) {
    size_t w = 0;
    for (const std::string& row : g.rows)
        w = std::max(w, row.size());
    return static_cast<int>(w);
}

// color is 0xRRGGBB. '#' is opaque, '+' half transparent and other characters fully transparent,
// though they still get the colour. The caller must keep x and y inside the buffer.
void putPixel(std::vector<std::uint8_t>& rgba, int width, int x, int y, std::uint32_t color, char c) {
    std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = static_cast<std::uint8_t>(color >> 16);
    p[1] = static_cast<std::uint8_t>(color >> 8);
    p[2] = static_cast<std::uint8_t>(color);
    p[3] = c == '#' ? 255 : c == '+' ? 128 : 0;
}

// A negative yOffset means that none was given, and the glyph then stands on the baseline: base 10
// and 7 rows give a top of 3. The result is never negative, which writeCharAtlas() relies on.
int glyphTop(const FontDescription& font, const FontGlyph& g) {
    return g.yOffset >= 0 ? g.yOffset : std::max(0, font.base - static_cast<int>(g.rows.size()));
}

} // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // 8 bits per channel, colour type 6 (RGBA), standard compression and filtering, no
    // interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", header);
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type; 0 leaves the pixels as they are.
        raw.push_back(0);
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4;
        raw.insert(raw.end(), row, row + width * 4);
    }
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

// Reads line by line, with glyph as the only state: while it is set, lines are rows of that glyph.
// On failure, out keeps what the earlier lines put there.
bool parseFontDescription(const std::string& text, FontDescription& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    FontGlyph* glyph = nullptr;
    int number = 0;
    try {
        while (std::getline(lines, line)) {
            ++number;
            // Without this, a blank line with a Windows ending would not count as empty, and each
            // row would be one column too wide.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::istringstream words(line);
            std::string first;
            words >> first;
            // Comes before the other cases, so inside a glyph a line starting with '#' is pixels
            // and not a comment. A blank line, a new glyph or a kerning line ends the drawing.
            if (glyph && first != "glyph" && first != "kerning" && !line.empty()) {
                glyph->rows.push_back(line);
                continue;
            }
            if (line.empty()) {
                glyph = nullptr;
            } else if (first == "font") {
                for (std::string w; words >> w;) {
                    out.lineHeight = valueOf(w, "lineHeight", out.lineHeight);
                    out.base = valueOf(w, "base", out.base);
                    if (w.compare(0, 6, "color=") == 0)
                        out.color = static_cast<std::uint32_t>(std::stoul(w.substr(6), nullptr, 16));
                }
            } else if (first == "glyph") {
                std::string id;
                words >> id;
                FontGlyph g;
                if (!parseCodePoint(id, g.id)) throw std::invalid_argument("bad glyph " + id);
                for (std::string w; words >> w;) {
                    g.advance = valueOf(w, "advance", g.advance);
                    g.xOffset = valueOf(w, "xoffset", g.xOffset);
                    g.yOffset = valueOf(w, "yoffset", g.yOffset);
                }
                out.glyphs.push_back(g);
                // Points into the vector, which the next push_back may move; that same step sets
                // the pointer anew.
                glyph = &out.glyphs.back();
            } else if (first == "kerning") {
                std::string a, b;
                FontKerning k;
                words >> a >> b >> k.amount;
                if (!parseCodePoint(a, k.first) || !parseCodePoint(b, k.second))
                    throw std::invalid_argument("bad kerning");
                out.kerning.push_back(k);
                glyph = nullptr;
            } else if (first[0] != '#') {
                throw std::invalid_argument("unknown line " + first);
            }
        }
    } catch (const std::exception& e) {
        error = "line " + std::to_string(number) + ": " + e.what();
        return false;
    }
    if (out.lineHeight <= 0) {
        error = "no font line with a lineHeight";
        return false;
    }
    return true;
}

bool writeBitmapFont(const FontDescription& font, const std::string& fntPath, std::string& error) {
    const std::string pngPath = fntPath.substr(0, fntPath.rfind('.')) + ".png";
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    const std::string pngName = pngPath.substr(pngPath.find_last_of('/') + 1);
    // One empty pixel surrounds each glyph, so that filtering does not pick up a neighbour. Two
    // glyphs of 5x7 need 1 + 6 + 6 = 13 by 7 + 2 = 9.
    int width = 1, height = 1;
    for (const FontGlyph& g : font.glyphs) {
        width += glyphWidth(g) + 1;
        height = std::max(height, static_cast<int>(g.rows.size()) + 2);
    }
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    std::ostringstream fnt;
    fnt << "info face=\"fixture\" size=" << font.lineHeight << "\n";
    fnt << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << width
        << " scaleH=" << height << " pages=1\n";
    fnt << "page id=0 file=\"" << pngName << "\"\n";
    fnt << "chars count=" << font.glyphs.size() << "\n";
    int x = 1;
    for (const FontGlyph& g : font.glyphs) {
        const int w = glyphWidth(g), h = static_cast<int>(g.rows.size());
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < static_cast<int>(g.rows[row].size()); ++col)
                putPixel(rgba, width, x + col, row + 1, font.color, g.rows[row][col]);
        // A glyph without rows, such as a space, gets an empty rectangle at 0,0. With no advance
        // given, it is the width plus one.
        fnt << "char id=" << static_cast<unsigned long>(g.id) << " x=" << (h ? x : 0) << " y=" << (h ? 1 : 0)
            << " width=" << w << " height=" << h << " xoffset=" << g.xOffset
            << " yoffset=" << glyphTop(font, g) << " xadvance=" << (g.advance >= 0 ? g.advance : w + 1)
            << " page=0 chnl=15\n";
        x += w + 1;
    }
    if (!font.kerning.empty()) fnt << "kernings count=" << font.kerning.size() << "\n";
    for (const FontKerning& k : font.kerning)
        fnt << "kerning first=" << static_cast<unsigned long>(k.first)
            << " second=" << static_cast<unsigned long>(k.second) << " amount=" << k.amount << "\n";
    std::ofstream out(fntPath);
    out << fnt.str();
    if (!out) {
        error = "cannot write " + fntPath;
        return false;
    }
    if (!writePng(pngPath, width, height, rgba)) {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

// Puts glyph i into cell i, so that a reader can find a character by its distance from the first.
bool writeCharAtlas(const FontDescription& font, const std::string& pngPath, int cellWidth, int cellHeight,
                    std::string& error) {
    if (font.glyphs.empty() || cellWidth <= 0 || cellHeight <= 0) {
        error = "an atlas needs glyphs and a cell size";
        return false;
    }
    const int width = cellWidth * static_cast<int>(font.glyphs.size());
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * cellHeight * 4, 0);
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const FontGlyph& g = font.glyphs[i];
        // Hence the codes must rise by exactly one from glyph to glyph.
        if (g.id != font.glyphs.front().id + i) {
            error =
                "glyph " + std::to_string(static_cast<unsigned long>(g.id)) + " leaves a gap in the atlas";
            return false;
        }
        const int w = glyphWidth(g), h = static_cast<int>(g.rows.size());
        // Centred, with an odd spare pixel on the right: 5 columns in a cell of 8 start at 1.
        const int left = (cellWidth - w) / 2 + g.xOffset, top = glyphTop(font, g);
        // The right edge needs its own test: 6 columns in a cell of 5 give -1 / 2 = 0, so left
        // alone looks valid.
        if (left < 0 || left + w > cellWidth || top + h > cellHeight) {
            error = "glyph " + std::to_string(static_cast<unsigned long>(g.id)) + " does not fit its cell";
            return false;
        }
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < static_cast<int>(g.rows[row].size()); ++col)
                putPixel(rgba, width, static_cast<int>(i) * cellWidth + left + col, top + row, font.color,
                         g.rows[row][col]);
    }
    if (!writePng(pngPath, width, cellHeight, rgba)) {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

} // namespace fixtures
