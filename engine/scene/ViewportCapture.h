#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <vector>

namespace engine {

class RenderTexture;
class Texture2D;

// A picture of what nodes draw, as large as the viewport: between begin
// and end every visit draws into it exactly as it would on screen; the
// picture is then drawn back in parts, as textured triangles placed in the
// space the projection shows (points, under the director's projection).
class ViewportCapture {
public:
    ViewportCapture() = default;
    ~ViewportCapture();
    ViewportCapture(const ViewportCapture&) = delete;
    ViewportCapture& operator=(const ViewportCapture&) = delete;

    // False when there is no viewport or no picture could be made; end
    // must then not be called.
    bool begin();
    void end();
    // The rectangle the picture covers.
    const Rect& shown() const { return m_shown; }
    Texture2D* texture() const;

    // One vertex showing the picture's point `from` at `at` (with depth z).
    V3F_C4B_T2F vertex(const Point& from, const Point& at, float z = 0, uint8_t opacity = 255) const;
    // Appends the two triangles that show the picture's part `from` at `to`.
    void addQuad(std::vector<V3F_C4B_T2F>& triangles, const Rect& from, const Rect& to,
                 uint8_t opacity = 255) const;
    // Draws triangles made by vertex or addQuad with the current projection
    // and an identity model-view; premultiplied blending.
    void draw(const std::vector<V3F_C4B_T2F>& triangles) const;

    // The rectangle an orthographic projection shows.
    static Rect visibleRect(const float* projection);

private:
    RenderTexture* m_pPicture = nullptr; // retained
    Rect m_shown;
};

} // namespace engine
