// A particle plist over arbitrary bytes: the plist reader, the particle
// keys, the embedded image's base64, gzip and picture decoding, and a few
// steps of the system it describes (no drawing).
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PlistReader.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprite/Image.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine;
    if (size > 1 << 16) return 0;
    ThreadAutoreleasePool pool;
    const PlistValue root = PlistReader::parse(reinterpret_cast<const char*>(data), size, "fuzz");
    ParticleConfig config;
    if (!ParticleConfig::fromPlist(root, config, "fuzz")) return 0;
    if (!config.textureImageData.empty()) {
        auto* image = new Image();
        decodeEmbeddedImage(config.textureImageData, *image, "fuzz");
        image->release();
    }
    auto* system = new ParticleSystem();
    if (system->initWithTotalParticles(config.totalParticles)) {
        system->setConfig(config);
        for (int i = 0; i < 20; ++i)
            system->update(1.0f / 30);
        system->stopSystem();
        system->update(1.0f / 30);
        system->resetSystem();
        system->update(1.0f / 30);
    }
    system->release();
    return 0;
}
