#pragma once

#include <string>

namespace engine::test {

// Writes a particle plist (engine/particles/FORMAT.md) and its texture from
// a compact description, with the standard library only, so that what it
// writes does not depend on the code that reads it.
//
// The description is whitespace-separated `key=value` entries. Plist keys
// pass through in the order given: a value in braces ("{1,0,0,1}") or one
// that is no number is written as a string, an integer literal as an
// integer, any other number as a real. Besides them:
//   texture=SHAPE:SIZE[:RRGGBBAA]  the picture: SHAPE "disc" (soft-edged)
//                                  or "square", SIZE pixels wide and high,
//                                  colour as hex (default ffffffff);
//                                  default disc:8:ffffffff; "none" writes
//                                  no picture;
//   embed=1                        carry the picture in the plist
//                                  ("textureImageData": gzip, then base64)
//                                  instead of a file beside it;
//   textureFile=NAME               the "textureFileName" to write, relative
//                                  to the plist. A picture file is written
//                                  under it (default: the plist's name with
//                                  ".png"); with no picture or an embedded
//                                  one the key is written only when given.
// Answers false when the description is malformed or a file cannot be
// written.
bool writeParticlePlist(const std::string& plistPath, const std::string& description);

} // namespace engine::test
