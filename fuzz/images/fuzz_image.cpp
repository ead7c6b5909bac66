// Arbitrary bytes decoded as a picture: the format from the magic bytes,
// else PNG or JPEG by the first byte's lowest bit.
#include "engine/sprite/Image.h"

#include "../FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietEngine();
    const auto hint = size > 0 && (data[0] & 1) ? engine::Image::Format::Jpeg : engine::Image::Format::Png;
    engine::Image image;
    image.initWithImageData(data, size, hint, "fuzz");
    return 0;
}
