/*
 * Builds the sprite sheet that the sprite tests load: a 64 x 32 picture painted in memory and a
 * plist describing its three frames. writeSheet paints with fill, saves the picture through Image
 * and writes one of two fixed plist texts beside it, so the rectangles in the painting calls and
 * in both texts have to change together. makeTempDir supplies the folder and has to run first,
 * since writeSheet creates none.
 */
#include "SheetFixture.h"

#include "engine/sprite/Image.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace engine::test {

namespace {

// Paints the half-open rectangle from (x0, y0) up to but not including (x1, y1), so neighbouring
// fills meet without overlapping. Colours are packed as 0xRRGGBBAA: 0x00FF00FF becomes the bytes
// 0, 255, 0, 255. Nothing is clipped, so callers keep x1 within w and y1 within the picture.
void fill(std::vector<unsigned char>& px, int w, int x0, int y0, int x1, int y1, unsigned rgba) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = rgba >> 24;
            p[1] = (rgba >> 16) & 0xFF;
            p[2] = (rgba >> 8) & 0xFF;
            p[3] = rgba & 0xFF;
        }
}

// The textureRect of a turned frame gives its size before turning: updown says 16 x 32 but covers
// x 16 to 48 and y 0 to 16 of the texture.
const char* kSheetV3 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>red.png</key>
        <dict>
            <key>aliases</key><array/>
            <key>spriteOffset</key><string>{0,0}</string>
            <key>spriteSize</key><string>{16,16}</string>
            <key>spriteSourceSize</key><string>{16,16}</string>
            <key>textureRect</key><string>{{0,0},{16,16}}</string>
            <key>textureRotated</key><false/>
        </dict>
        <key>updown.png</key>
        <dict>
            <key>aliases</key><array><string>ud</string></array>
            <key>spriteOffset</key><string>{0,0}</string>
            <key>spriteSize</key><string>{16,32}</string>
            <key>spriteSourceSize</key><string>{16,32}</string>
            <key>textureRect</key><string>{{16,0},{16,32}}</string>
            <key>textureRotated</key><true/>
        </dict>
        <key>dot.png</key>
        <dict>
            <key>aliases</key><array/>
            <key>spriteOffset</key><string>{2,-3}</string>
            <key>spriteSize</key><string>{8,8}</string>
            <key>spriteSourceSize</key><string>{16,16}</string>
            <key>textureRect</key><string>{{48,0},{8,8}}</string>
            <key>textureRotated</key><false/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>3</integer>
        <key>size</key><string>{64,32}</string>
        <key>textureFileName</key><string>sheet.png</string>
    </dict>
</dict>
</plist>
)";

// The same three frames under the format 2 keys. This text lists no aliases, so a test that looks
// up "ud" needs format 3.
const char* kSheetV2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>red.png</key>
        <dict>
            <key>frame</key><string>{{0,0},{16,16}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{16,16}</string>
        </dict>
        <key>updown.png</key>
        <dict>
            <key>frame</key><string>{{16,0},{16,32}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{16,32}</string>
        </dict>
        <key>dot.png</key>
        <dict>
            <key>frame</key><string>{{48,0},{8,8}}</string>
            <key>offset</key><string>{2,-3}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{16,16}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>sheet.png</string>
    </dict>
</dict>
</plist>
)";

} // namespace

std::string makeTempDir(const std::string& name) {
    namespace fs = std::filesystem;
    // One folder per process: ctest runs test cases side by side.
    fs::path dir = fs::temp_directory_path() / ("vek2_render_" + name + "_" + std::to_string(::getpid()));
    // A second call with the same name in one process therefore empties the folder handed out
    // before.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::string writeSheet(const std::string& dir, int format) {
    const int w = 64, h = 32;
    std::vector<unsigned char> px(w * h * 4, 0);
    fill(px, w, 0, 0, 16, 16, 0xFF0000FF);
    // updown turned clockwise: its bottom (blue) on the left, top (green) on the right.
    fill(px, w, 16, 0, 32, 16, 0x0000FFFF);
    fill(px, w, 32, 0, 48, 16, 0x00FF00FF);
    fill(px, w, 48, 0, 56, 8, 0xFFFFFFFF);
    Image image;
    image.initWithRawData(px.data(), w, h, 4);
    image.saveToFile(dir + "/sheet.png");
    const std::string plist = dir + "/sheet.plist";
    // Any format but 2 gets the format 3 text. The temporary stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(plist) << (format == 2 ? kSheetV2 : kSheetV3);
    return plist;
}

} // namespace engine::test
