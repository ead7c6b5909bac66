// scene-fixture DESCRIPTION OUTPUT [--compressed]: writes the scene file
// of a compact description (README.md), plain or in the compressed
// container.
#include "SceneFixture.h"

#include "src/core/resource/LzmaContainer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

// Exits with 2 for bad arguments, 1 when reading, parsing or writing fails, and 0 once the output
// is written.
int main(int argc, char** argv) {
    // argv[3] is compared only when argc is 4, so a misspelled option is rejected here and argc ==
    // 4 alone later means compressed output.
    if (argc < 3 || (argc == 4 && std::strcmp(argv[3], "--compressed") != 0) || argc > 4) {
        std::fprintf(stderr, "usage: scene-fixture DESCRIPTION OUTPUT [--compressed]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    // An empty input sets failbit on text, not on the string it yields, so the parser still
    // receives "" and decides the result.
    text << in.rdbuf();
    vek2::fixture::SceneFile file;
    std::string error;
    if (!vek2::fixture::parseSceneDescription(text.str(), file, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    bool written = false;
    if (argc == 4) {
        // Named so the buffer behind data() lives through the call below.
        const std::string xml = vek2::fixture::sceneXml(file);
        written = lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(),
                                               argv[2]);
    } else {
        written = vek2::fixture::writeSceneFile(file, argv[2]);
    }
    if (!written) std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return written ? 0 : 1;
}
