// armature-fixture DESCRIPTION OUTDIR [NAME]: writes armature resource NAME
// (default: the description's file name without extension) into OUTDIR as
// NAME.png, NAME.plist and NAME.xml. See README.md.
#include "ArmatureFixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: armature-fixture DESCRIPTION OUTDIR [NAME]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string name = argc > 3 ? argv[3] : argv[1];
    if (argc <= 3) {
        const auto slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        const auto dot = name.find_last_of('.');
        if (dot != std::string::npos) name.resize(dot);
    }
    const std::string error = vek2::fixture::writeArmatureResource(text.str(), argv[2], name);
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
