#pragma once

#include <string>

namespace engine {

class Image;

// An image file carried inside a text file: base64 of the file packed with
// gzip or zlib. False (with a log line naming `name`) when any step fails.
bool decodeEmbeddedImage(const std::string& text, Image& image, const std::string& name);

} // namespace engine
