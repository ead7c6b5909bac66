/*
 * Turns a line-based text description into a skeleton XML, a sheet plist and a PNG picture. The
 * text is split into words and key=value attributes, and a builder hands each line to a handler
 * that collects sprites or appends to two growing XML strings, one for armatures and one for
 * animations. Line order matters: bones and movements need an open armature, and keys need an open
 * movement. After the last line the open elements are closed, then the sprites are placed and
 * painted before the plist is written from their places. The first bad line ends the work, and its
 * message is the result.
 */
#include "ArmatureFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace vek2::fixture {

namespace {

// --- PNG, stored (uncompressed) deflate blocks ---

uint32_t crc32(const unsigned char* p, size_t n, uint32_t crc = 0) {
    // The table is filled on the first call and reused by later ones.
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    // Inverting on entry and again on exit lets a caller pass an earlier result as crc and carry
    // on over the next bytes; the default 0 becomes the all-ones start value PNG asks for.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG fields and the zlib checksum require: 258 becomes 00 00 01
// 02.
void put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers the four type letters as well.
// Exactly four characters are read from type.
void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// Expects w * h * 4 bytes in rgba, row by row from the top.
std::string encodePng(const std::vector<unsigned char>& rgba, int w, int h) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with its filter type; 0 means the pixels follow unchanged.
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(&rgba[static_cast<size_t>(y) * w * 4]),
                   static_cast<size_t>(w) * 4);
    }
    std::string z = "\x78\x01";
    // A stored block's length field has 16 bits, so longer data is cut up: 70000 bytes become
    // blocks of 65535 and 4465. The test for pos == 0 gives even empty data its one final block.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n >= raw.size();
        // Bit 0 marks the final block and the zero type bits mean stored. Stored data starts on a
        // byte boundary, so a whole byte can be written for these three bits.
        z.push_back(last ? 1 : 0);
        // Deflate wants the length low byte first, unlike put32, followed by its ones' complement.
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        pos += n;
        if (last) break;
    }
    // Adler-32 over the uncompressed rows, filter bytes included. Reducing at every step keeps
    // both sums below 65521, so b fits the upper half of the result.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, static_cast<uint32_t>(w));
    put32(header, static_cast<uint32_t>(h));
    // The explicit length is needed because the bytes include zeros, which would end a C string.
    // They say 8 bits per channel, RGBA, and no interlacing.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

// --- the description ---

struct SpriteDef {
    std::string name;
    int w = 0, h = 0;
    // Packed as 0xRRGGBBAA, opaque white unless the line gives a colour.
    uint32_t rgba = 0xFFFFFFFF;
    int x = 0; // place in the sheet
};

using Attributes = std::vector<std::pair<std::string, std::string>>;

struct Line {
    int number;
    std::vector<std::string> words; // before the first key=value
    Attributes attributes;
};

// Looks at each source character once, so the ampersands it adds are not escaped again.
// Apostrophes may stay, since attributes are written in double quotes.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

// key=value pairs become XML attributes, with the description's short
// keys spelled out.
std::string xmlAttributes(const Attributes& attributes, const std::map<std::string, std::string>& rename) {
    // Keys missing from the map pass through unchanged and the order is kept: with the placement
    // keys, r=90 x=5 gives rotation="90" x="5".
    std::string out;
    for (const auto& [key, value] : attributes) {
        auto it = rename.find(key);
        out += " " + (it == rename.end() ? key : it->second) + "=\"" + escape(value) + "\"";
    }
    return out;
}

const std::map<std::string, std::string> kPlacementKeys = {
    {"r", "rotation"}, {"sx", "scaleX"}, {"sy", "scaleY"}};
// Differs from the bone keys only in dur, which has a long form for frames alone.
const std::map<std::string, std::string> kFrameKeys = {
    {"r", "rotation"}, {"sx", "scaleX"}, {"sy", "scaleY"}, {"dur", "duration"}};

// Both sides must lie in 1 to 1024: 64x32 passes, while 0x10 and 2000x10 fail. The outputs may
// have been changed even when the answer is false.
bool parseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 1024 && h <= 1024;
}

// Holds the output so far and which elements are still open. Handlers return false with error set,
// and the caller must then drop the builder, as its XML may be cut off in the middle of an
// element.
class Builder {
public:
    std::string error;
    std::vector<SpriteDef> sprites;
    std::string armatures, animations;
    std::string currentArmature;
    // Each flag is true while its start tag has been written without the end tag; the close
    // methods rely on this to write an end tag just once.
    bool inMovement = false, inTrack = false, inAnimation = false;
    // Means something only while inTrack is true.
    std::string trackBone;

    // Always returns false so that a handler can report and leave in one statement.
    bool fail(const Line& line, const std::string& message) {
        error = "line " + std::to_string(line.number) + ": " + message;
        return false;
    }

    void closeTrack() {
        if (inTrack) animations += "      </track>\n";
        inTrack = false;
    }
    // Closers work from the inside out, each closing what is nested in it first, and do nothing
    // for an element that is not open.
    void closeMovement() {
        closeTrack();
        if (inMovement) animations += "    </movement>\n";
        inMovement = false;
    }
    void closeArmature() {
        closeMovement();
        if (!currentArmature.empty()) armatures += "  </armature>\n";
        // An animation element is opened by an armature's first movement, so an armature without
        // movements leaves none to close.
        if (inAnimation) animations += "  </animation>\n";
        inAnimation = false;
        currentArmature.clear();
    }

    bool sprite(const Line& line) {
        if (line.words.size() < 3) return fail(line, "sprite NAME WxH [#RRGGBB[AA]]");
        SpriteDef s;
        s.name = line.words[1];
        if (!parseSize(line.words[2], s.w, s.h)) return fail(line, "bad size " + line.words[2]);
        if (line.words.size() > 3) {
            const std::string& c = line.words[3];
            if (c.size() != 7 && c.size() != 9) return fail(line, "bad colour " + c);
            s.rgba = static_cast<uint32_t>(std::stoul(c.substr(1), nullptr, 16));
            // Without alpha digits the value is moved up a byte and made opaque: #FF8000 becomes
            // 0xFF8000FF.
            if (c.size() == 7) s.rgba = (s.rgba << 8) | 0xFF;
        }
        sprites.push_back(s);
        return true;
    }

    bool armature(const Line& line) {
        if (line.words.size() < 2) return fail(line, "armature NAME [FRAMERATE]");
        // Has to come before the new name is stored, because closing tests the old name and then
        // clears it.
        closeArmature();
        currentArmature = line.words[1];
        const std::string rate = line.words.size() > 2 ? line.words[2] : "60";
        armatures +=
            "  <armature name=\"" + escape(currentArmature) + "\" frameRate=\"" + escape(rate) + "\">\n";
        return true;
    }

    // display=KIND:NAME[,KIND:NAME...]; a box is box:WxH.
    bool displays(const Line& line, const std::string& list, std::string& out) {
        std::stringstream ss(list);
        std::string item;
        while (std::getline(ss, item, ',')) {
            // The cut is at the first colon, so a name may hold further colons but no comma.
            const auto colon = item.find(':');
            if (colon == std::string::npos) return fail(line, "bad display " + item);
            const std::string kind = item.substr(0, colon), name = item.substr(colon + 1);
            if (kind == "box") {
                int w, h;
                if (!parseSize(name, w, h)) return fail(line, "bad box " + name);
                out += "      <display type=\"box\" width=\"" + std::to_string(w) + "\" height=\"" +
                       std::to_string(h) + "\"/>\n";
            } else if (kind == "sprite" || kind == "armature" || kind == "particle") {
                out += "      <display type=\"" + kind + "\" name=\"" + escape(name) + "\"/>\n";
            } else {
                return fail(line, "unknown display kind " + kind);
            }
        }
        return true;
    }

    bool bone(const Line& line) {
        if (currentArmature.empty()) return fail(line, "bone outside an armature");
        if (line.words.size() < 2) return fail(line, "bone NAME [PARENT] key=value...");
        // A dash means no parent, the same as leaving the word out.
        std::string parent = line.words.size() > 2 ? line.words[2] : "-";
        Attributes attributes;
        std::string displayList, pivot;
        // These two keys are not attributes of the bone: display becomes child elements, and pivot
        // goes onto the sprite displays among them.
        for (const auto& kv : line.attributes) {
            if (kv.first == "display")
                displayList = kv.second;
            else if (kv.first == "pivot")
                pivot = kv.second;
            else
                attributes.push_back(kv);
        }
        armatures += "    <bone name=\"" + escape(line.words[1]) + "\"";
        if (parent != "-") armatures += " parent=\"" + escape(parent) + "\"";
        armatures += xmlAttributes(attributes, kPlacementKeys) + ">\n";
        // Displays are built apart from the armature text so that the pivot can still be inserted
        // into them.
        std::string d;
        if (!displayList.empty() && !displays(line, displayList, d)) return false;
        if (!pivot.empty()) {
            float px, py;
            if (std::sscanf(pivot.c_str(), "%f,%f", &px, &py) != 2) return fail(line, "bad pivot " + pivot);
            const std::string attr =
                " pivotX=\"" + std::to_string(px) + "\" pivotY=\"" + std::to_string(py) + "\"";
            // The text searched for is 13 characters long, so the pivot lands right behind it. The
            // inserted text cannot match again, and neither can a name, whose quotes have been
            // escaped. Boxes, armatures and particles get no pivot.
            for (size_t at = d.find("type=\"sprite\""); at != std::string::npos;
                 at = d.find("type=\"sprite\"", at + 1))
                d.insert(at + 13, attr);
        }
        armatures += d + "    </bone>\n";
        return true;
    }

    bool movement(const Line& line) {
        if (currentArmature.empty()) return fail(line, "movement outside an armature");
        if (line.words.size() < 2) return fail(line, "movement NAME key=value...");
        // Ends the previous movement but leaves the animation open, so all movements of an
        // armature share one animation element.
        closeMovement();
        if (!inAnimation) animations += "  <animation name=\"" + escape(currentArmature) + "\">\n";
        inAnimation = true;
        animations += "    <movement name=\"" + escape(line.words[1]) + "\"" +
                      xmlAttributes(line.attributes, {}) + ">\n";
        inMovement = true;
        return true;
    }

    bool key(const Line& line) {
        if (!inMovement) return fail(line, "key outside a movement");
        if (line.words.size() < 2) return fail(line, "key BONE start=N dur=N ...");
        // Neighbouring keys of one bone share a track. Keys for a, a, b, a give three tracks, the
        // last a second one for a; a new movement also starts a new track.
        if (!inTrack || trackBone != line.words[1]) {
            closeTrack();
            animations += "      <track bone=\"" + escape(line.words[1]) + "\">\n";
            inTrack = true;
            trackBone = line.words[1];
        }
        Attributes attributes;
        std::string color;
        for (const auto& kv : line.attributes) {
            if (kv.first == "color")
                color = kv.second;
            else
                attributes.push_back(kv);
        }
        // The tag is left open here: without a colour it closes itself, otherwise it gets a child
        // element and an end tag.
        animations += "        <frame" + xmlAttributes(attributes, kFrameKeys);
        if (color.empty()) {
            animations += "/>\n";
            return true;
        }
        float v[8];
        // All eight numbers are required, four multipliers and then four offsets by the order of
        // names below.
        if (std::sscanf(color.c_str(), "%f,%f,%f,%f,%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                        &v[6], &v[7]) != 8)
            return fail(line, "color=aM,rM,gM,bM,aO,rO,gO,bO");
        const char* names[8] = {"aM", "rM", "gM", "bM", "aO", "rO", "gO", "bO"};
        animations += ">\n          <color";
        for (int i = 0; i < 8; ++i)
            animations += std::string(" ") + names[i] + "=\"" + std::to_string(v[i]) + "\"";
        animations += "/>\n        </frame>\n";
        return true;
    }

    // Reads the first word unchecked, relying on splitLines to drop lines that have none.
    bool line(const Line& l) {
        const std::string& kind = l.words[0];
        if (kind == "sprite") return sprite(l);
        if (kind == "armature") return armature(l);
        if (kind == "bone") return bone(l);
        if (kind == "movement") return movement(l);
        if (kind == "key") return key(l);
        return fail(l, "unknown line " + kind);
    }
};

std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::stringstream in(text);
    std::string raw;
    // Blank and comment lines are counted too, so that error messages give the line's place in the
    // text.
    for (int number = 1; std::getline(in, raw); ++number) {
        // Comment lines start with "#" (colours are words of their own).
        const auto first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#') continue;
        std::stringstream words(raw);
        Line line{number, {}, {}};
        std::string w;
        while (words >> w) {
            // Cut at the first equals sign, so a value may contain more of them: a=b=c gives key a
            // and value b=c.
            const auto eq = w.find('=');
            if (eq == std::string::npos && line.attributes.empty())
                line.words.push_back(w);
            else if (eq != std::string::npos)
                line.attributes.emplace_back(w.substr(0, eq), w.substr(eq + 1));
        }
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

std::string pairText(int a, int b) {
    char buffer[48];
    // Two ints of at most 11 characters each, with braces, comma and terminator, fit well within
    // the buffer.
    std::snprintf(buffer, sizeof buffer, "{%d,%d}", a, b);
    return buffer;
}

// Needs the sprites' x already set by sheetPixels. Frames are neither trimmed nor turned, so size
// and source size are equal and the offset is zero.
std::string sheetPlist(const std::vector<SpriteDef>& sprites, const std::string& name, int w, int h) {
    std::string p = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                    "    <key>frames</key>\n    <dict>\n";
    for (const SpriteDef& s : sprites) {
        const std::string size = pairText(s.w, s.h);
        p += "        <key>" + escape(s.name) + "</key>\n        <dict>\n";
        p += "            <key>aliases</key><array/>\n";
        p += "            <key>spriteOffset</key><string>{0,0}</string>\n";
        p += "            <key>spriteSize</key><string>" + size + "</string>\n";
        p += "            <key>spriteSourceSize</key><string>" + size + "</string>\n";
        p += "            <key>textureRect</key><string>{{" + std::to_string(s.x) + ",0}," + size +
             "}</string>\n";
        p += "            <key>textureRotated</key><false/>\n        </dict>\n";
    }
    p += "    </dict>\n    <key>metadata</key>\n    <dict>\n        <key>format</key><integer>3</integer>\n";
    p += "        <key>size</key><string>" + pairText(w, h) + "</string>\n";
    p += "        <key>textureFileName</key><string>" + escape(name) +
         ".png</string>\n    </dict>\n</dict>\n</plist>\n";
    return p;
}

// Each sprite is its colour, with the top quarter lighter and a darker
// left edge, so that turns and flips show in pictures.
std::vector<unsigned char> sheetPixels(std::vector<SpriteDef>& sprites, int& w, int& h) {
    // Sprites stand in one row with an empty column after each, and one more at the end. Widths 10
    // and 20 give x 0 and 11 and a sheet 33 wide.
    w = 1;
    h = 1;
    for (SpriteDef& s : sprites) {
        s.x = w - 1;
        w += s.w + 1;
        h = std::max(h, s.h);
    }
    // Starts fully transparent, which is what the gaps and the space below shorter sprites keep.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 0);
    for (const SpriteDef& s : sprites)
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                unsigned char* p = &px[(static_cast<size_t>(y) * w + s.x + x) * 4];
                int r = s.rgba >> 24, g = (s.rgba >> 16) & 0xFF, b = (s.rgba >> 8) & 0xFF;
                const int a = s.rgba & 0xFF;
                // Integer division: a height of 8 lightens rows 0 and 1, and a height below 4
                // none. The corner shared with the left edge is lightened, not darkened.
                if (y < s.h / 4) {
                    r = (r + 255) / 2;
                    g = (g + 255) / 2;
                    b = (b + 255) / 2;
                } else if (x < std::max(1, s.w / 8)) {
                    // The edge is an eighth of the width but at least one column: 4 columns for a
                    // width of 32.
                    r /= 2;
                    g /= 2;
                    b /= 2;
                }
                p[0] = static_cast<unsigned char>(r);
                p[1] = static_cast<unsigned char>(g);
                p[2] = static_cast<unsigned char>(b);
                p[3] = static_cast<unsigned char>(a);
            }
    return px;
}

} // namespace

std::string buildArmatureResource(const std::string& description, const std::string& name,
                                  ArmatureResourceText& out) {
    Builder b;
    for (const Line& l : splitLines(description))
        if (!b.line(l)) return b.error;
    // No further armature line follows the last one, so its elements are closed here.
    b.closeArmature();
    // A description without sprites still gets a sheet with one frame, a single transparent pixel.
    if (b.sprites.empty()) b.sprites.push_back({"__empty", 1, 1, 0, 0});
    int w = 0, h = 0;
    // Must run before the plist is made, since it sets each sprite's x and the sheet's size.
    std::vector<unsigned char> px = sheetPixels(b.sprites, w, h);
    out.png = encodePng(px, w, h);
    out.plist = sheetPlist(b.sprites, name, w, h);
    // All armatures come before all animations, however the description mixes them; this is why
    // the builder keeps two strings.
    out.xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skeleton version=\"1\">\n" + b.armatures +
              b.animations + "</skeleton>\n";
    return {};
}

std::string writeArmatureResource(const std::string& description, const std::string& dir,
                                  const std::string& name) {
    ArmatureResourceText text;
    // Everything is built in memory first, so a faulty description writes no files.
    std::string error = buildArmatureResource(description, name, text);
    if (!error.empty()) return error;
    const std::string base = dir + "/" + name;
    for (const auto& [suffix, content] : {std::pair<std::string, const std::string*>{".png", &text.png},
                                          {".plist", &text.plist},
                                          {".xml", &text.xml}}) {
        // Binary mode keeps the PNG bytes from being changed by newline translation.
        std::ofstream file(base + suffix, std::ios::binary);
        file << *content;
        if (!file) return "cannot write " + base + suffix;
    }
    return {};
}

} // namespace vek2::fixture
