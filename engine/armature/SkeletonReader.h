#pragma once

#include "engine/armature/ArmatureData.h"

#include <string>
#include <vector>

namespace engine {

// What one skeleton file holds (see engine/armature/FORMAT.md).
struct SkeletonFile {
    std::vector<ArmatureData> armatures;
    std::vector<AnimationData> animations;
};

// Reads the skeleton XML format of FORMAT.md. Refuses (false, with a log
// line naming `source`) text that is not well-formed, nests deeper than the
// format does, or has no <skeleton> root; elements that break the format's
// rules are skipped with a log line, the rest is kept.
class SkeletonReader {
public:
    // Longest name (bone, armature, movement, frame, event) the format takes.
    static constexpr size_t kMaxNameLength = 255;
    // Bounds on counts, so that a hostile file cannot make the reader grow
    // without end.
    static constexpr size_t kMaxBones = 512;
    static constexpr size_t kMaxDisplays = 64;
    static constexpr size_t kMaxMovements = 512;
    static constexpr size_t kMaxFrames = 4096;
    static constexpr int kMaxDuration = 1 << 20;
    static constexpr int kMaxDepth = 16;

    static bool read(const char* text, size_t length, SkeletonFile& out, const std::string& source = "");
    static bool readFile(const std::string& path, SkeletonFile& out);

    // Whether a name is acceptable: 1 to kMaxNameLength bytes, no control
    // characters.
    static bool isValidName(const std::string& name);
    // Whether a relative file path stays where it is put: not empty, not
    // absolute, no ".." part, no backslash.
    static bool isSafeRelativePath(const std::string& path);
};

} // namespace engine
