/*
 * Plain value types for colours, blend factors and vertices, with defaults that make each usable
 * without a constructor call.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
};

// The default is fully transparent black, so alpha must be set for a visible colour under alpha
// blending.
struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0..255 onto 0..1, so 255 becomes exactly 1 and 51 becomes 0.2. Explicit, to keep the
    // change of range visible.
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline constexpr Color3B kWhite3B{255, 255, 255};
inline constexpr Color3B kBlack3B{0, 0, 0};

// GL blend factors (the GL enum values, so that no GL header is needed here).
struct BlendFunc {
    unsigned src = 1;      // GL_ONE
    unsigned dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

inline constexpr unsigned kGL_ONE = 1;
inline constexpr unsigned kGL_ZERO = 0;
inline constexpr unsigned kGL_SRC_ALPHA = 0x0302;
inline constexpr unsigned kGL_ONE_MINUS_SRC_ALPHA = 0x0303;
// Source colours already multiplied by alpha take factor 1; the next constant multiplies them
// while blending.
inline constexpr BlendFunc kBlendAlphaPremultiplied{kGL_ONE, kGL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc kBlendAlphaNonPremultiplied{kGL_SRC_ALPHA, kGL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc kBlendAdditive{kGL_SRC_ALPHA, kGL_ONE};

// Vertex layouts shared by sprites, atlases and drawn nodes.
struct Vertex3F {
    float x = 0, y = 0, z = 0;
};
struct Tex2F {
    float u = 0, v = 0;
};
// With four-byte floats the members start at bytes 0, 12 and 16, 24 in all; reordering them breaks
// code that uses these offsets.
struct V3F_C4B_T2F {
    Vertex3F vertices;
    Color4B colors;
    Tex2F texCoords;
};
struct V3F_C4B_T2F_Quad {
    // In this order the first three corners form one triangle and the last three the other.
    V3F_C4B_T2F tl, bl, tr, br;
};

} // namespace engine
