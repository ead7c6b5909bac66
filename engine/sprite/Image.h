#pragma once

#include "engine/base/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct FramePixels;

// A decoded picture, 8 bits per channel: RGBA or RGB, rows top first.
// PNG (through libpng) and JPEG (through libjpeg) are read and written.
class Image : public Object {
public:
    enum class Format { Unknown, Png, Jpeg };

    Image() = default;

    // Decodes a whole file; false (with a log line naming it) on failure.
    bool initWithImageFile(const std::string& path);
    // Decodes bytes; the format comes from the magic bytes, or the caller's
    // hint when they are not recognised. `name` only appears in log lines.
    bool initWithImageData(const unsigned char* data, size_t size, Format hint = Format::Unknown,
                           const std::string& name = "");
    // Takes raw pixels (4 or 3 channels).
    bool initWithRawData(const unsigned char* data, int width, int height, int channels,
                         bool premultiplied = false);
    bool initWithFramePixels(const FramePixels& pixels);

    // PNG or JPEG by the extension (".jpg"/".jpeg" are JPEG, anything else
    // PNG). toRGB drops the alpha channel from a PNG.
    bool saveToFile(const std::string& path, bool toRGB = false) const;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getChannels() const { return m_channels; }
    bool hasAlpha() const { return m_channels == 4; }
    bool isPremultipliedAlpha() const { return m_premultiplied; }
    const std::vector<std::uint8_t>& getData() const { return m_data; }
    std::vector<std::uint8_t>& data() { return m_data; }

    static Format detectFormat(const unsigned char* data, size_t size);

private:
    bool decodePng(const unsigned char* data, size_t size, const std::string& name);
    bool decodeJpeg(const unsigned char* data, size_t size, const std::string& name);
    bool savePng(const std::string& path, bool toRGB) const;
    bool saveJpeg(const std::string& path) const;

    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;
    bool m_premultiplied = false;
    std::vector<std::uint8_t> m_data;
};

} // namespace engine
