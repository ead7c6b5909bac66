// Writes a particle plist and its texture from a compact description (see
// ParticleFixture.h):
//   vek2-particle-fixture OUT.plist 'maxParticles=50 life=1 texture=disc:16:ffcc66ff'
#include "ParticleFixture.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.plist [key=value ...]\n", argv[0]);
        return 2;
    }
    std::string description;
    for (int i = 2; i < argc; ++i)
        description += std::string(argv[i]) + " ";
    if (!engine::test::writeParticlePlist(argv[1], description)) {
        std::fprintf(stderr, "cannot write %s from: %s\n", argv[1], description.c_str());
        return 1;
    }
    return 0;
}
