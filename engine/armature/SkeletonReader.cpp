/*
 * Turns skeleton XML into armature and animation data. The text passes a nesting check, is copied
 * and parsed, and then Reader walks the tree from the top down, each method filling a local object
 * and appending it to its parent's list once it is accepted. Attribute helpers supply defaults and
 * clamp numbers, so the data stays within the limits of SkeletonReader. A bad element is logged
 * and left out while its siblings are still read; only an empty text, too deep nesting, a parse
 * error or a missing root fails the whole read.
 */
#include "engine/armature/SkeletonReader.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

using XmlNode = rapidxml::xml_node<>;

// The deepest element nesting of the text, without parsing it (so that a
// deeply nested file is refused before the recursive parser sees it);
// comments, declarations and quoted attribute values are skipped.
int nestingDepth(const char* p, const char* end) {
    // Tags without a closing slash raise the depth and end tags lower it. Elements closed in place
    // are not counted: <a><b><c/></b></a> gives 2.
    int depth = 0, deepest = 0;
    // Returns the position behind the token, or end when it is missing, which ends the scan. The
    // bound is tested before each comparison, so nothing is read past the text.
    auto skipPast = [&](const char* q, const char* token) {
        const size_t n = std::strlen(token);
        for (; q + n <= end; ++q)
            if (std::memcmp(q, token, n) == 0) return q + n;
        return end;
    };
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        // Comments and CDATA must be tested before the general "<!" case: they may hold '>' or
        // whole tags, and would otherwise end at the first '>'.
        if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            p = skipPast(p + 4, "-->");
        } else if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
            p = skipPast(p + 9, "]]>");
        } else if (end - p >= 2 && (p[1] == '?' || p[1] == '!')) {
            p = skipPast(p + 2, ">");
        } else if (end - p >= 2 && p[1] == '/') {
            --depth;
            p = skipPast(p + 2, ">");
        } else {
            // A '>' inside a quoted value does not end the tag, as in a="x>y". Only the same kind
            // of quote closes the value.
            char quote = 0;
            const char* q = p + 1;
            for (; q < end; ++q) {
                if (quote) {
                    if (*q == quote) quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    break;
                }
            }
            // The tag never ends, so there is nothing more to count; judging the broken text is
            // left to the parser.
            if (q >= end) return deepest;
            if (q[-1] != '/') deepest = std::max(deepest, ++depth);
            p = q + 1;
        }
    }
    return deepest;
}

// Null means the attribute is missing, which callers tell apart from an empty value. The pointer
// leads into the parsed buffer and lives no longer than that.
const char* attr(const XmlNode* node, const char* name) {
    const auto* a = node->first_attribute(name);
    return a ? a->value() : nullptr;
}

// The default stands in for a missing attribute and for a value that is not finite, such as "nan"
// or "1e99". Text that is no number gives 0, not the default.
float attrFloat(const XmlNode* node, const char* name, float def) {
    const char* v = attr(node, name);
    if (!v) return def;
    const float f = std::strtof(v, nullptr);
    return std::isfinite(f) ? f : def;
}

// strtol stops at the first character that is no digit and saturates on overflow, and the clamp
// then brings the result into range: "12px" gives 12, and "abc" with a range of 1 to 240 gives 1.
// The default is returned unclamped.
int attrInt(const XmlNode* node, const char* name, int def, int lo, int hi) {
    const char* v = attr(node, name);
    if (!v) return def;
    const long n = std::strtol(v, nullptr, 10);
    return static_cast<int>(std::clamp<long>(n, lo, hi));
}

// Any present value other than "1" or "true" is false, even when the default is true.
bool attrBool(const XmlNode* node, const char* name, bool def) {
    const char* v = attr(node, name);
    if (!v) return def;
    return std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0;
}

// A name attribute, bounded; empty when missing or unacceptable.
std::string attrName(const XmlNode* node, const char* name) {
    const auto* a = node->first_attribute(name);
    if (!a) return {};
    // Built with the stored size, so that a zero byte in the value reaches the name check instead
    // of cutting the name short.
    std::string value(a->value(), a->value_size());
    return SkeletonReader::isValidName(value) ? value : std::string();
}

// x, y, rotation (both skews) or skewX/skewY, scaleX, scaleY (or scale).
BaseData readPlacement(const XmlNode* node) {
    BaseData d;
    d.x = attrFloat(node, "x", 0);
    d.y = attrFloat(node, "y", 0);
    // The general attribute serves as the default of the specific ones: rotation="30" with
    // skewX="10" gives skewX 10 and skewY 30. Scale works the same way.
    const float rotation = attrFloat(node, "rotation", 0);
    d.skewX = attrFloat(node, "skewX", rotation);
    d.skewY = attrFloat(node, "skewY", rotation);
    const float scale = attrFloat(node, "scale", 1);
    d.scaleX = attrFloat(node, "scaleX", scale);
    d.scaleY = attrFloat(node, "scaleY", scale);
    return d;
}

// Holds the source name for the log lines; the results go to the objects passed in.
class Reader {
public:
    explicit Reader(const std::string& source) : m_source(source) {}

    void skip(const char* what, const std::string& name) {
        log("skeleton %s: %s \"%s\" skipped", m_source.c_str(), what, name.c_str());
    }

    // False refuses the display, and d may then be partly filled, so the caller must drop it. A
    // missing type means a sprite, while an unknown one is refused.
    bool readDisplay(const XmlNode* node, DisplayData& d) {
        const char* type = attr(node, "type");
        if (!type) type = "sprite";
        if (std::strcmp(type, "sprite") == 0)
            d.type = DisplayType::Sprite;
        else if (std::strcmp(type, "armature") == 0)
            d.type = DisplayType::Armature;
        else if (std::strcmp(type, "particle") == 0)
            d.type = DisplayType::Particle;
        else if (std::strcmp(type, "box") == 0)
            d.type = DisplayType::Box;
        else
            return false;
        d.name = attrName(node, "name");
        // A box is described by its size alone, so it may go without a name; the other kinds are
        // looked up or loaded by theirs.
        if (d.type != DisplayType::Box && d.name.empty()) return false;
        // Particle names must also pass the path check, because isValidName lets slashes and ".."
        // through.
        if (d.type == DisplayType::Particle && !SkeletonReader::isSafeRelativePath(d.name)) return false;
        d.pivot = Point(attrFloat(node, "pivotX", 0.5f), attrFloat(node, "pivotY", 0.5f));
        d.transform = readPlacement(node);
        d.boxSize =
            Size(std::max(0.0f, attrFloat(node, "width", 0)), std::max(0.0f, attrFloat(node, "height", 0)));
        return true;
    }

    // Appends the bone to the armature unless its name is bad or taken, or the armature is full.
    // For a duplicate name the first bone wins.
    void readBone(const XmlNode* node, ArmatureData& armature) {
        BoneData bone;
        bone.name = attrName(node, "name");
        if (bone.name.empty() || armature.getBoneData(bone.name)) return skip("bone", bone.name);
        if (armature.bones.size() >= SkeletonReader::kMaxBones) return skip("bone", bone.name);
        bone.parent = attrName(node, "parent");
        // A parent must have been read before its child. Later bones, and the bone itself, are not
        // found here, so the link is dropped and the bone kept without a parent. This keeps
        // parents ahead of children in the list and rules out cycles.
        if (!bone.parent.empty() && !armature.getBoneData(bone.parent)) {
            skip("parent of bone", bone.name);
            bone.parent.clear();
        }
        bone.zOrder = attrInt(node, "z", 0, -100000, 100000);
        bone.rest = readPlacement(node);
        for (const XmlNode* d = node->first_node("display"); d; d = d->next_sibling("display")) {
            DisplayData display;
            // The count is tested first, so displays past the limit are not even read.
            if (bone.displays.size() >= SkeletonReader::kMaxDisplays || !readDisplay(d, display)) {
                skip("display of bone", bone.name);
                continue;
            }
            bone.displays.push_back(std::move(display));
        }
        armature.bones.push_back(std::move(bone));
    }

    void readArmature(const XmlNode* node, SkeletonFile& out) {
        ArmatureData armature;
        armature.name = attrName(node, "name");
        if (armature.name.empty()) return skip("armature", armature.name);
        armature.frameRate = attrInt(node, "frameRate", 60, 1, 240);
        for (const XmlNode* b = node->first_node("bone"); b; b = b->next_sibling("bone"))
            readBone(b, armature);
        out.armatures.push_back(std::move(armature));
    }

    bool readFrame(const XmlNode* node, FrameData& f) {
        // -1 is both the default and the lower bound, so a missing start and any negative one,
        // such as -7, end up as -1 and are refused below.
        f.start = attrInt(node, "start", -1, -1, SkeletonReader::kMaxDuration);
        f.duration = attrInt(node, "duration", 1, 0, SkeletonReader::kMaxDuration);
        if (f.start < 0) return false;
        f.tweenEasing = attrInt(node, "easing", kTweenEasingLinear, kTweenEasingHold, kTweenEasingMax);
        f.transform = readPlacement(node);
        f.zOrder = attrInt(node, "z", 0, -100000, 100000);
        // -1 shows no display; the upper bound is the last index a full display list can have.
        f.displayIndex = attrInt(node, "display", 0, -1, static_cast<int>(SkeletonReader::kMaxDisplays) - 1);
        // A frame without an event is fine, but one whose event name is unacceptable is refused as
        // a whole.
        if (attr(node, "event")) {
            f.event = attrName(node, "event");
            if (f.event.empty()) return false;
        }
        // The color is set only when the element is there. Its missing parts default to multiplier
        // 1 and offset 0, which change nothing.
        if (const XmlNode* c = node->first_node("color")) {
            ColorTransform ct;
            ct.alphaMultiplier = attrFloat(c, "aM", 1);
            ct.redMultiplier = attrFloat(c, "rM", 1);
            ct.greenMultiplier = attrFloat(c, "gM", 1);
            ct.blueMultiplier = attrFloat(c, "bM", 1);
            ct.alphaOffset = attrFloat(c, "aO", 0);
            ct.redOffset = attrFloat(c, "rO", 0);
            ct.greenOffset = attrFloat(c, "gO", 0);
            ct.blueOffset = attrFloat(c, "bO", 0);
            f.color = ct;
        }
        return true;
    }

    void readTrack(const XmlNode* node, MovementData& movement) {
        MovementBoneData track;
        track.name = attrName(node, "bone");
        if (track.name.empty() || movement.getMovementBoneData(track.name)) return skip("track", track.name);
        for (const XmlNode* f = node->first_node("frame"); f; f = f->next_sibling("frame")) {
            FrameData frame;
            if (track.frames.size() >= SkeletonReader::kMaxFrames || !readFrame(f, frame)) {
                skip("frame of track", track.name);
                continue;
            }
            track.frames.push_back(std::move(frame));
        }
        // A track that is kept has at least one frame.
        if (track.frames.empty()) return skip("empty track", track.name);
        // Frames may stand in any order in the file. The stable sort keeps file order among equal
        // starts: 10a, 0, 10b becomes 0, 10a, 10b.
        std::stable_sort(track.frames.begin(), track.frames.end(),
                         [](const FrameData& a, const FrameData& b) { return a.start < b.start; });
        movement.bones.push_back(std::move(track));
    }

    void readMovement(const XmlNode* node, AnimationData& animation) {
        MovementData movement;
        movement.name = attrName(node, "name");
        if (movement.name.empty() || animation.getMovement(movement.name) ||
            animation.movements.size() >= SkeletonReader::kMaxMovements)
            return skip("movement", movement.name);
        movement.duration = attrInt(node, "frames", 1, 1, SkeletonReader::kMaxDuration);
        movement.durationTo = attrInt(node, "durationTo", 0, 0, SkeletonReader::kMaxDuration);
        movement.durationTween = attrInt(node, "tween", 0, 0, SkeletonReader::kMaxDuration);
        movement.loop = attrBool(node, "loop", false);
        // Unlike a frame, which defaults to linear easing, a movement defaults to kTweenEasingOwn.
        // The next line folds values above kTweenEasingMax into it, so what is stored is at most
        // kTweenEasingMax or exactly kTweenEasingOwn.
        movement.tweenEasing = attrInt(node, "easing", kTweenEasingOwn, kTweenEasingHold, kTweenEasingOwn);
        if (movement.tweenEasing > kTweenEasingMax) movement.tweenEasing = kTweenEasingOwn;
        // A speed of 0 is allowed; negative ones become 0.
        movement.scale = std::clamp(attrFloat(node, "speed", 1), 0.0f, 100.0f);
        for (const XmlNode* t = node->first_node("track"); t; t = t->next_sibling("track"))
            readTrack(t, movement);
        animation.movements.push_back(std::move(movement));
    }

    void readAnimation(const XmlNode* node, SkeletonFile& out) {
        AnimationData animation;
        animation.name = attrName(node, "name");
        if (animation.name.empty()) return skip("animation", animation.name);
        for (const XmlNode* m = node->first_node("movement"); m; m = m->next_sibling("movement"))
            readMovement(m, animation);
        out.animations.push_back(std::move(animation));
    }

private:
    std::string m_source;
};

} // namespace

bool SkeletonReader::isValidName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    // The unsigned type matters: with a signed char the bytes of UTF-8 text above 0x7F would be
    // negative, fall below 0x20 and be refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool SkeletonReader::isSafeRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    size_t begin = 0;
    // Compares whole parts, so "fx/../a" is refused and "fx/..a" passes. After the last part begin
    // becomes size + 1, which ends the loop; a trailing slash just gives one more, empty part.
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        if (path.compare(begin, end - begin, "..") == 0) return false;
        begin = end + 1;
    }
    return true;
}

bool SkeletonReader::read(const char* text, size_t length, SkeletonFile& out, const std::string& source) {
    // Cleared first, so that each failure below leaves out empty rather than holding an earlier
    // result.
    out = SkeletonFile();
    if (!text || length == 0) {
        log("skeleton %s: empty", source.c_str());
        return false;
    }
    if (nestingDepth(text, text + length) > kMaxDepth) {
        log("skeleton %s: nested too deep", source.c_str());
        return false;
    }
    // The parser works in place: it writes into the text and needs a terminating zero, hence the
    // copy. The tree points into the buffer, so the buffer must live as long as doc; the data
    // taken out of it is held in strings of its own.
    std::vector<char> buffer(text, text + length);
    buffer.push_back('\0');
    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        log("skeleton %s: %s", source.c_str(), e.what());
        return false;
    }
    const XmlNode* root = doc.first_node("skeleton");
    if (!root) {
        log("skeleton %s: no <skeleton> root", source.c_str());
        return false;
    }
    Reader reader(source);
    // Two passes, so armatures and animations may be mixed in any order in the file.
    for (const XmlNode* a = root->first_node("armature"); a; a = a->next_sibling("armature"))
        reader.readArmature(a, out);
    for (const XmlNode* a = root->first_node("animation"); a; a = a->next_sibling("animation"))
        reader.readAnimation(a, out);
    return true;
}

bool SkeletonReader::readFile(const std::string& path, SkeletonFile& out) {
    std::string text;
    if (!FileUtils::sharedFileUtils()->readFile(path, text)) {
        // read clears out itself, but it is not reached when the file cannot be read.
        out = SkeletonFile();
        return false;
    }
    return read(text.data(), text.size(), out, path);
}

} // namespace engine
