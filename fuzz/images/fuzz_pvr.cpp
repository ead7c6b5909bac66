// Arbitrary bytes read as a PVR texture (version 2 or 3), plain or inside
// a CCZ container; no GL texture is made.
#include "engine/sprite/TexturePVR.h"

#include "../FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietEngine();
    engine::TexturePVR pvr;
    pvr.initWithData(data, size, "fuzz.pvr");
    return 0;
}
