#pragma once

#include <cstddef>
#include <cstdint>

// Bounds on what the engine and the system accept from files and peers
// they do not control: packages, pictures, data files, the player's own
// files and network replies. Input beyond a bound is refused with a log
// line naming it; nothing is allocated for it first. The README lists
// these values under "Limits on outside input".
namespace engine::limits {

// Deepest nesting of elements, arrays, objects or tables in any one
// document (XML, plist, TMX, JSON, replay text, configuration keys).
constexpr int kMaxNesting = 256;

// Largest decoded size of one file: a package entry, a compressed
// texture (CCZ), a compressed container.
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

// Largest sum of the declared sizes of a package's entries, and most
// entries in one package.
constexpr std::uint64_t kMaxPackageBytes = 1024ull * 1024u * 1024u;
constexpr std::size_t kMaxPackageEntries = 65536;

// Largest sum of the bytes one unpack of the package's assets writes.
constexpr std::uint64_t kMaxUnpackBytes = 256u * 1024u * 1024u;

// Longest side and most pixels of a decoded picture.
constexpr unsigned kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImagePixels = 4096ull * 4096ull;

} // namespace engine::limits
