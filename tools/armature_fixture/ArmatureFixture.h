#pragma once

#include <string>

namespace vek2::fixture {

// Writes armature resource `name` into `dir`: "<name>.png" (one solid
// rectangle per sprite, packed in a row), "<name>.plist" (the sheet) and
// "<name>.xml" (the skeleton, engine/armature/FORMAT.md), from a compact
// description (tools/armature_fixture/README.md). Answers the empty
// string on success, else what is wrong (with the line number).
std::string writeArmatureResource(const std::string& description, const std::string& dir,
                                  const std::string& name);

// The same description turned into the three texts and the picture's
// RGBA pixels, without writing files.
struct ArmatureResourceText {
    std::string xml;
    std::string plist;
    std::string png; // the encoded PNG file
};
std::string buildArmatureResource(const std::string& description, const std::string& name,
                                  ArmatureResourceText& out);

} // namespace vek2::fixture
