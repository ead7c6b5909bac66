#pragma once

#include <string>

namespace engine::test {

// Writes the test sprite sheet into `dir` and answers the plist path.
// Texture "sheet.png", 64x32:
//  - "red.png": rect (0,0,16,16), solid red, untrimmed;
//  - "updown.png": a 16x32 picture, green top half and blue bottom half,
//    stored turned clockwise at (16,0) (32x16 in the texture); alias "ud";
//  - "dot.png": rect (48,0,8,8) white, trimmed from a 16x16 picture with
//    offset (2,-3).
std::string writeSheet(const std::string& dir, int format = 3);

// A fresh empty folder under the temporary directory.
std::string makeTempDir(const std::string& name);

} // namespace engine::test
