#pragma once

#include <string>

// The bone-name conventions of armature sprites, read the way sscanf
// reads their patterns (a count of the fields matched in order), with
// every text field bounded to kMaxField bytes.
namespace ArmatureBoneNames {

inline constexpr size_t kMaxField = 255;

struct Fields {
    int count = 0;    // fields matched
    std::string text; // particle: the file field
    char mode = 0;    // particle: the mode letter
    int id = -1;
    std::string parent; // the parent bone's name
};

// "<prefix>%d_%s": the id, then the parent bone name.
Fields matchIdAndParent(const std::string& name, const char* prefix);
// "<prefix>%d": the id alone.
Fields matchId(const std::string& name, const char* prefix);
// "Particle_%[^_]_%c_%d_%s": file, mode letter, id, parent bone name.
Fields matchParticle(const std::string& name);

// Whether a particle file field may become "map/<field>.plist": no "/",
// no backslash, no "..".
bool isSafeFileField(const std::string& field);

} // namespace ArmatureBoneNames
