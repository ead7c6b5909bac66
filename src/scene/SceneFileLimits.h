#pragma once

#include <cstddef>

// Bounds on scene files, which come from an outside level editor and from
// downloads. Beyond them the input is refused with a log line (the README
// lists them under "Limits on outside input"); the nesting of the document
// is bounded by engine::limits::kMaxNesting before it is parsed.
namespace scene_limits {

// Elements one scene file builds; the rest of the file is skipped.
constexpr std::size_t kMaxElements = 65536;
// Scene files in one load request (a table of names).
constexpr std::size_t kMaxFilesPerRequest = 256;
// Colour points a gradient layer of a scene file adds.
constexpr int kMaxGradientPoints = 64;
// The fixed sizes of the format: a sheet or picture name, the kept part of
// a collapsed path, a language list and a formatted include name.
constexpr std::size_t kMaxResourceName = 255;
constexpr std::size_t kMaxCollapsedPrefix = 127;
constexpr std::size_t kMaxLangBind = 127;
constexpr std::size_t kMaxIncludeName = 256;

} // namespace scene_limits
