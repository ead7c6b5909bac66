// vek2-fnt-writer DESCRIPTION OUT.fnt: writes a bitmap font (OUT.fnt and
// OUT.png) from its compact description (see BitmapFontWriter.h).
#include "BitmapFontWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION OUT.fnt\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    fixtures::FontDescription font;
    std::string error;
    if (!fixtures::parseFontDescription(text.str(), font, error) ||
        !fixtures::writeBitmapFont(font, argv[2], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
