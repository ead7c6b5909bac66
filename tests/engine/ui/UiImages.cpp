/*
 * Paints small test pictures pixel by pixel in memory and saves them as files in the caller's
 * directory. Each writer fills a canvas, and the save hands back the path that the caller loads
 * from. The nine-part pattern comes from one colour function, so the single picture and both
 * copies in the sheet cannot differ in content.
 */
#include "UiImages.h"

#include "engine/sprite/Image.h"

#include <fstream>
#include <vector>

namespace engine::test {

namespace {

// Holds four bytes per pixel in the order red, green, blue, alpha, with row 0 at the top. Pixels
// start fully transparent, and set expects x and y inside the canvas.
struct Canvas {
    int w, h;
    std::vector<unsigned char> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0) {}
    void set(int x, int y, unsigned rgba) {
        unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = rgba >> 24;
        p[1] = (rgba >> 16) & 0xFF;
        p[2] = (rgba >> 8) & 0xFF;
        p[3] = rgba & 0xFF;
    }
    // The upper bounds are exclusive, so neighbouring fills share an edge value without
    // overlapping: 0..16 and 16..32 paint columns 0 to 15 and 16 to 31.
    void fill(int x0, int y0, int x1, int y1, unsigned rgba) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                set(x, y, rgba);
    }
    std::string save(const std::string& path) const {
        Image image;
        image.initWithRawData(px.data(), w, h, 4);
        image.saveToFile(path);
        return path;
    }
};

constexpr unsigned kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kYellow = 0xFFFF00FF;

// The frame9 colour at (x, y), y from the top.
unsigned frame9At(int x, int y) {
    // The centre must be tested first because it meets both conditions. For example, (10, 3) is in
    // the middle only across and is green, while (3, 10) is yellow.
    const bool midX = x >= 6 && x < 18, midY = y >= 6 && y < 18;
    if (midX && midY) return kBlue;
    if (midX) return kGreen;
    if (midY) return kYellow;
    return kRed;
}

} // namespace

std::string writeQuadrants(const std::string& dir) {
    Canvas c(32, 32);
    c.fill(0, 0, 16, 16, kRed);
    c.fill(16, 0, 32, 16, kGreen);
    c.fill(0, 16, 16, 32, kBlue);
    c.fill(16, 16, 32, 32, kYellow);
    return c.save(dir + "/quadrants.png");
}

std::string writeFrame9(const std::string& dir) {
    Canvas c(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            c.set(x, y, frame9At(x, y));
    return c.save(dir + "/frame9.png");
}

std::string writeFrame9Sheet(const std::string& dir) {
    Canvas c(48, 24);
    // One pass writes both copies. The picture's top left (0, 0) lands at (47, 0) in the sheet and
    // its bottom left (0, 23) at (24, 0), so its left edge becomes the top one.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            c.set(x, y, frame9At(x, y));
            // Turned clockwise: the picture's (x, y) lies at (23 - y, x).
            c.set(24 + 23 - y, x, frame9At(x, y));
        }
    c.save(dir + "/frames9.png");
    const std::string plist = dir + "/frames9.plist";
    // The stream is a temporary that closes at the end of this statement, so the plist is fully
    // written before its path is returned. It names the picture without a directory, so both files
    // are kept side by side.
    std::ofstream(plist) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>plain9.png</key>
        <dict>
            <key>frame</key><string>{{0,0},{24,24}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{24,24}</string>
        </dict>
        <key>turned9.png</key>
        <dict>
            <key>frame</key><string>{{24,0},{24,24}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{24,24}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>frames9.png</string>
    </dict>
</dict>
</plist>
)";
    return plist;
}

} // namespace engine::test
