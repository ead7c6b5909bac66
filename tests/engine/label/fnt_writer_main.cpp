// vek2-fnt-writer DESCRIPTION OUT.fnt: writes a bitmap font (OUT.fnt and
// OUT.png) from its compact description (see BitmapFontWriter.h).
// vek2-fnt-writer --atlas WxH DESCRIPTION OUT.png: writes the glyphs as a
// character atlas of W x H cells instead.
#include "BitmapFontWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool readDescription(const char* path, fixtures::FontDescription& font, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return fixtures::parseFontDescription(text.str(), font, error);
}

} // namespace

int main(int argc, char** argv) {
    const bool atlas = argc == 5 && std::string(argv[1]) == "--atlas";
    int cellWidth = 0, cellHeight = 0;
    if ((argc != 3 && !atlas) || (atlas && std::sscanf(argv[2], "%dx%d", &cellWidth, &cellHeight) != 2)) {
        std::fprintf(stderr, "usage: %s DESCRIPTION OUT.fnt\n       %s --atlas WxH DESCRIPTION OUT.png\n",
                     argv[0], argv[0]);
        return 2;
    }
    const char* description = atlas ? argv[3] : argv[1];
    const char* output = atlas ? argv[4] : argv[2];
    fixtures::FontDescription font;
    std::string error;
    const bool written = readDescription(description, font, error) &&
                         (atlas ? fixtures::writeCharAtlas(font, output, cellWidth, cellHeight, error)
                                : fixtures::writeBitmapFont(font, output, error));
    if (!written) {
        std::fprintf(stderr, "%s: %s\n", description, error.c_str());
        return 1;
    }
    return 0;
}
