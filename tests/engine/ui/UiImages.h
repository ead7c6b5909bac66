#pragma once

#include <string>

namespace engine::test {

// "quadrants.png", 32x32: red top left, green top right, blue bottom
// left, yellow bottom right. Answers the path.
std::string writeQuadrants(const std::string& dir);

// "frame9.png", 24x24, cut by the insets (6, 6, 12, 12): red corners,
// green top and bottom edges, yellow left and right edges, blue centre.
// Answers the path.
std::string writeFrame9(const std::string& dir);

// "frames9.plist" over "frames9.png" (48x24): "plain9.png" the frame9
// picture as stored at (0, 0), "turned9.png" the same picture stored
// turned clockwise at (24, 0). Answers the plist path.
std::string writeFrame9Sheet(const std::string& dir);

} // namespace engine::test
