#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A rasterised glyph: coverage bytes (width x height, top row first), its
// place from the pen on the baseline (left, top up from the baseline) and
// the pen's advance, in pixels.
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    float advance = 0;
    std::vector<std::uint8_t> coverage;
};

struct FaceMetrics {
    float ascender = 0;
    float descender = 0; // negative below the baseline
    float lineHeight = 0;
};

// FreeType and the faces it opened, by font file. A name that is not a
// readable font file stands for the default font.
class FontLibrary {
public:
    static FontLibrary* shared();
    // Closes every face and FreeType itself (the next use starts again).
    static void shutdown();

    // The TTF used for names that are not font files.
    static void setDefaultFontPath(const std::string& path);
    static const std::string& getDefaultFontPath();

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    // The font file a name stands for: the file when the name is one that
    // opens, else the default font.
    std::string resolveFontPath(const std::string& name);
    // Whether the name is a font file FreeType can open.
    bool canOpen(const std::string& path);

    bool faceMetrics(const std::string& path, float pixelSize, FaceMetrics& out);
    // outline > 0: the glyph's outline stroked that many pixels wide
    // outside and in.
    bool glyph(const std::string& path, float pixelSize, char32_t c, float outline, GlyphBitmap& out);
    float kerning(const std::string& path, float pixelSize, char32_t first, char32_t second);
    size_t faceCount() const;

    struct Face;

private:
    FontLibrary();
    Face* face(const std::string& path);
    bool setSize(Face* f, float pixelSize);

    struct Library;
    std::unique_ptr<Library> m_library;
    std::map<std::string, std::unique_ptr<Face>> m_faces;
};

} // namespace engine
