/*
 * Opens font files with FreeType and turns characters into metrics, coverage bitmaps and kerning.
 * The public calls look up a face by path, set it to the wanted size and then read from it; a face
 * carries one size at a time, so setSize has to come before each read. Faces stay open in a map
 * until shutdown, and FreeType's 26.6 fixed-point values are divided by 64 to give pixels.
 */
#include "engine/label/FontLibrary.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>

namespace engine {

namespace {
std::unique_ptr<FontLibrary> s_shared;
std::string s_defaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Faces that failed to open are remembered too (as null), up to this many
// names in all.
constexpr size_t kMaxFaces = 64;
} // namespace

struct FontLibrary::Library {
    FT_Library library = nullptr;
    ~Library() {
        if (library) FT_Done_FreeType(library);
    }
};

// One open font. The destructor's body runs before the members go, so the face is closed while the
// bytes it reads from still exist.
struct FontLibrary::Face {
    std::string data; // the font file; FreeType reads from it
    FT_Face face = nullptr;
    // The size last set on the face; 0 until the first setSize succeeds.
    float pixelSize = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

FontLibrary* FontLibrary::shared() {
    if (!s_shared) s_shared.reset(new FontLibrary());
    return s_shared.get();
}

void FontLibrary::shutdown() {
    s_shared.reset();
}

void FontLibrary::setDefaultFontPath(const std::string& path) {
    s_defaultFontPath = path;
}

const std::string& FontLibrary::getDefaultFontPath() {
    return s_defaultFontPath;
}

FontLibrary::FontLibrary() : m_library(new Library()) {
    if (FT_Init_FreeType(&m_library->library) != 0) {
        log("FontLibrary: FreeType did not start");
        m_library->library = nullptr;
    }
}

FontLibrary::~FontLibrary() {
    m_faces.clear(); // before the library
}

size_t FontLibrary::faceCount() const {
    return m_faces.size();
}

// Looks a font up by the exact path string and opens it on first use. The result may be null, and
// a remembered null saves reading a bad file again.
FontLibrary::Face* FontLibrary::face(const std::string& path) {
    auto it = m_faces.find(path);
    if (it != m_faces.end()) return it->second.get();
    // Not remembered, since neither case says anything about a file.
    if (!m_library->library || path.empty()) return nullptr;
    auto f = std::make_unique<Face>();
    // Any name may be asked for: only existing files are read.
    FileUtils* files = FileUtils::sharedFileUtils();
    const std::string full = files->fullPathForFilename(path);
    const bool read = files->isFileExist(full) && files->readFile(full, f->data);
    if (read && FT_New_Memory_Face(m_library->library, reinterpret_cast<const FT_Byte*>(f->data.data()),
                                   static_cast<FT_Long>(f->data.size()), 0, &f->face) != 0)
        f->face = nullptr;
    // A null entry stands for a name that did not open.
    if (!f->face) f.reset();
    if (m_faces.size() >= kMaxFaces) {
        // Forget the names that did not open before refusing new ones.
        for (auto i = m_faces.begin(); i != m_faces.end();)
            i = i->second ? std::next(i) : m_faces.erase(i);
        // All the places are taken by open faces. Those are kept, and the new name is turned down
        // without being stored.
        if (m_faces.size() >= kMaxFaces) return nullptr;
    }
    Face* raw = f.get();
    m_faces.emplace(path, std::move(f));
    return raw;
}

bool FontLibrary::canOpen(const std::string& path) {
    return face(path) != nullptr;
}

std::string FontLibrary::resolveFontPath(const std::string& name) {
    if (!name.empty() && canOpen(name)) return name;
    return s_defaultFontPath;
}

// Accepts a null face, so callers can pass on the result of face directly. Sizes must be above 0
// and at most 1024.
bool FontLibrary::setSize(Face* f, float pixelSize) {
    if (!f || pixelSize <= 0 || pixelSize > 1024) return false;
    if (f->pixelSize == pixelSize) return true;
    // The size is passed in 1/64 units, so 12.5 becomes 800. At 72 dpi one point equals one pixel,
    // and a width of 0 means the same as the height.
    if (FT_Set_Char_Size(f->face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 72, 72) != 0)
        return false;
    f->pixelSize = pixelSize;
    return true;
}

bool FontLibrary::faceMetrics(const std::string& path, float pixelSize, FaceMetrics& out) {
    Face* f = face(path);
    if (!setSize(f, pixelSize)) return false;
    const FT_Size_Metrics& m = f->face->size->metrics;
    out.ascender = float(m.ascender) / 64.f;
    out.descender = float(m.descender) / 64.f;
    out.lineHeight = float(m.height) / 64.f;
    return true;
}

bool FontLibrary::glyph(const std::string& path, float pixelSize, char32_t c, float outline,
                        GlyphBitmap& out) {
    Face* f = face(path);
    if (!setSize(f, pixelSize)) return false;
    const FT_UInt index = FT_Get_Char_Index(f->face, c);
    // Index 0 is the font's missing-glyph box; failing here keeps that box out of the text.
    if (index == 0 && c != 0) return false;
    if (FT_Load_Glyph(f->face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(f->face->glyph, &glyph) != 0) return false;
    // Taken from the face's slot, so stroking the copied glyph does not alter it.
    out.advance = float(f->face->glyph->advance.x) / 64.f;
    if (outline > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(m_library->library, &stroker) == 0) {
            // The radius is in 1/64 pixel too: an outline of 2 becomes 128.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outline * 64), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // Inside 0 picks the outer border, giving the letter's shape grown by the radius and
            // filled. The last argument frees the unstroked glyph and puts the new one in its
            // place.
            FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
            FT_Stroker_Done(stroker);
        }
    }
    // On success the outline glyph is freed and replaced by the bitmap glyph; on failure it is
    // still ours and must be freed here.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return false;
    }
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        // The pitch is the step between rows and can differ from the width, so rows are copied one
        // by one into the tightly packed coverage.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < out.width; ++x)
            out.coverage[static_cast<size_t>(y) * out.width + x] = row[x];
    }
    FT_Done_Glyph(glyph);
    return true;
}

float FontLibrary::kerning(const std::string& path, float pixelSize, char32_t first, char32_t second) {
    Face* f = face(path);
    // The size matters here because FT_KERNING_DEFAULT gives distances scaled to the face's
    // current size.
    if (!setSize(f, pixelSize) || !FT_HAS_KERNING(f->face)) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(f->face, FT_Get_Char_Index(f->face, first), FT_Get_Char_Index(f->face, second),
                       FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    return float(delta.x) / 64.f;
}

} // namespace engine
