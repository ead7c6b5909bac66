// level-fixture DESCRIPTION TROOPS NPC DROPS: writes the three level data
// tables of a compact description (README.md).
#include "LevelFixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    // A wrong argument count exits with 2, while a failed read, parse or write exits with 1.
    if (argc != 5) {
        std::fprintf(stderr, "usage: level-fixture DESCRIPTION TROOPS NPC DROPS\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets the fail bit of text, yet str() still returns an
    // empty string to parse.
    text << in.rdbuf();
    vek2::fixture::LevelData level;
    std::string error;
    if (!vek2::fixture::parseLevelDescription(text.str(), level, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The order must match the arguments: tables[0] goes to argv[2], tables[2] to argv[4]. A
    // failed write leaves the earlier tables written.
    const std::vector<vek2::fixture::LevelItem>* tables[] = {&level.troops, &level.groups, &level.drops};
    for (int i = 0; i < 3; ++i) {
        if (vek2::fixture::writeLevelFile(vek2::fixture::levelJson(*tables[i]), argv[i + 2])) continue;
        std::fprintf(stderr, "cannot write %s\n", argv[i + 2]);
        return 1;
    }
    return 0;
}
