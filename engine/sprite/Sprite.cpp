/*
 * Shows a rectangle of a texture as one coloured quad. The init methods end in initWithTexture,
 * which resets the state and has setTextureRect derive the texture coordinates and corners; colour
 * and opacity changes rewrite the vertex colours through updateColor. m_sQuad is thus ready when
 * draw hands it to QuadBatch or, where that is not possible, draws it alone. The later part builds
 * the gray, glow, HSL and whitening programs on demand in the shared ShaderCache; a sprite has one
 * program at a time, so the effect chosen last replaces the one before.
 */
#include "engine/sprite/Sprite.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Shaders.h"
#include "engine/sprite/QuadBatch.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"
#include "engine/sprite/TextureHooks.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Runs init on a new sprite, then autoreleases it on success or deletes it on failure. Callers get
// a pooled object, which they must retain to keep, or null.
template <class Init> Sprite* createWith(Init init) {
    auto* s = new Sprite();
    if (init(s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

} // namespace

Sprite* Sprite::create() {
    return createWith([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& file) {
    return createWith([&](Sprite* s) { return s->initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createWith([&](Sprite* s) { return s->initWithFile(file, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWith([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWith([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWith([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWith([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    if (m_pTexture) m_pTexture->release();
}

bool Sprite::init() {
    // draw skips the sprite until a texture is set. setTexture leaves the rect alone, so
    // setTextureRect must then give it a size.
    return initWithTexture(nullptr, RectZero);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::sharedTextureCache()->addImage(file);
    if (!t) {
        log("Sprite: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(t);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* t = TextureCache::sharedTextureCache()->addImage(file);
    if (!t) {
        log("Sprite: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(t, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!ColorNode::init()) return false;
    m_pBatchNode = nullptr;
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_obOffsetPosition = PointZero;
    m_obUnflippedOffsetPositionFromCenter = PointZero;
    m_sQuad = V3F_C4B_T2F_Quad{};
    const Color4B white{255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor));
    // The texture comes before the rect, because setTextureCoords divides by the texture's pixel
    // size and does nothing without one.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no sprite frame");
        return false;
    }
    // This pass sets the node up with an unrotated, untrimmed rect; setDisplayFrame then lays the
    // quad again with the frame's offset, rotation and original size.
    if (!initWithTexture(frame->getTexture(), frame->getRect())) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture != m_pTexture) {
        if (texture) texture->retain();
        if (m_pTexture) m_pTexture->release();
        m_pTexture = texture;
    }
    // Runs even when the texture is unchanged, and so replaces a blend function chosen since, such
    // as the one from setLightness.
    updateBlendFunc();
}

void Sprite::updateBlendFunc() {
    if (!m_pTexture || !m_pTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = kBlendAlphaNonPremultiplied;
        setOpacityModifyRGB(false);
    } else {
        // Premultiplied texels need a vertex colour multiplied by its alpha too, so the blend
        // function and the modify-RGB flag change together. Setting the flag also recolours the
        // quad.
        m_sBlendFunc = kBlendAlphaPremultiplied;
        setOpacityModifyRGB(true);
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // Stored first because setTextureCoords reads it; likewise the content size and m_obRect must
    // be in place before updateVertices.
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    m_obRect = rect;
    setTextureCoords(rect);
    updateVertices();
}

void Sprite::updateVertices() {
    Point relative = m_obUnflippedOffsetPositionFromCenter;
    // The trimmed margins change sides in a flip, so the offset is mirrored along with the
    // picture.
    if (m_bFlipX) relative.x = -relative.x;
    if (m_bFlipY) relative.y = -relative.y;
    const Size& content = getContentSize();
    // Centres the trimmed rect in the content size, then shifts it by the offset. With content 100
    // wide, a rect 60 wide and an offset of 5, x runs from 25 to 85; flipped, the offset is -5 and
    // x runs from 15 to 75.
    m_obOffsetPosition.x = relative.x + (content.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relative.y + (content.height - m_obRect.size.height) / 2;
    const float x1 = m_obOffsetPosition.x, y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width, y2 = y1 + m_obRect.size.height;
    // The node's transform carries its vertex z; batched quads get it in
    // quadTransformedBy.
    const float z = 0;
    m_sQuad.bl.vertices = {x1, y1, z};
    m_sQuad.br.vertices = {x2, y1, z};
    m_sQuad.tl.vertices = {x1, y2, z};
    m_sQuad.tr.vertices = {x2, y2, z};
}

void Sprite::setTextureCoords(const Rect& rect) {
    if (!m_pTexture) return;
    const float atlasW = static_cast<float>(m_pTexture->getPixelsWide());
    const float atlasH = static_cast<float>(m_pTexture->getPixelsHigh());
    // The texture's first row is the picture's top: v grows downwards.
    if (m_bRectRotated) {
        // Stored turned clockwise: rect.size.height wide, rect.size.width tall.
        float left = rect.origin.x / atlasW;
        // A sprite 30 wide and 50 tall stored at 10, 20 covers atlas pixels 10 to 60 across and 20
        // to 50 down.
        float right = (rect.origin.x + rect.size.height) / atlasW;
        float top = rect.origin.y / atlasH;
        float bottom = (rect.origin.y + rect.size.width) / atlasH;
        // The sprite's x runs along the atlas's v here, so a flip in x swaps top and bottom, and
        // one in y swaps left and right.
        if (m_bFlipX) std::swap(top, bottom);
        if (m_bFlipY) std::swap(left, right);
        // After the clockwise turn the sprite's top edge lies at the right of the stored picture
        // and its left edge at the top.
        m_sQuad.bl.texCoords = {left, top};
        m_sQuad.br.texCoords = {left, bottom};
        m_sQuad.tl.texCoords = {right, top};
        m_sQuad.tr.texCoords = {right, bottom};
    } else {
        float left = rect.origin.x / atlasW;
        float right = (rect.origin.x + rect.size.width) / atlasW;
        float top = rect.origin.y / atlasH;
        float bottom = (rect.origin.y + rect.size.height) / atlasH;
        if (m_bFlipX) std::swap(left, right);
        if (m_bFlipY) std::swap(top, bottom);
        // The bottom corners take the larger v, because vertex y grows upwards while v grows
        // downwards.
        m_sQuad.bl.texCoords = {left, bottom};
        m_sQuad.br.texCoords = {right, bottom};
        m_sQuad.tl.texCoords = {left, top};
        m_sQuad.tr.texCoords = {right, top};
    }
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Set before setTextureRect, whose updateVertices reads it.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    // Skipping setTexture for the same texture lets a blend function changed by hand survive a run
    // of frames from one atlas.
    if (texture != m_pTexture) setTexture(texture);
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    return frame->getRect() == m_obRect && frame->getTexture() == m_pTexture &&
           frame->getOffset() == m_obUnflippedOffsetPositionFromCenter;
}

SpriteFrame* Sprite::displayFrame() const {
    // Builds a new frame from the sprite's state, so compare frames with isFrameDisplayed and not
    // by pointer. The offset is the unflipped one, so the frame suits a sprite with other flips.
    return SpriteFrame::create(m_pTexture, m_obRect, m_bRectRotated, m_obUnflippedOffsetPositionFromCenter,
                               getContentSize());
}

void Sprite::setFlipX(bool flip) {
    if (m_bFlipX == flip) return;
    m_bFlipX = flip;
    // A flip changes both the texture coordinates and the offset, so the whole quad is laid again
    // from the stored rect.
    setTextureRect(m_obRect, m_bRectRotated, getContentSize());
}

void Sprite::setFlipY(bool flip) {
    if (m_bFlipY == flip) return;
    m_bFlipY = flip;
    setTextureRect(m_obRect, m_bRectRotated, getContentSize());
}

void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    // A plain pointer, not retained. While it is set, draw leaves the sprite to the batch node.
    m_pBatchNode = batchNode;
}

void Sprite::updateColor() {
    Color4B c{getDisplayedColor().r, getDisplayedColor().g, getDisplayedColor().b, getDisplayedOpacity()};
    if (isOpacityModifyRGB()) {
        // Integer premultiplication, rounded down: red 200 at opacity 128 gives 100.
        c.r = static_cast<uint8_t>(c.r * c.a / 255);
        c.g = static_cast<uint8_t>(c.g * c.a / 255);
        c.b = static_cast<uint8_t>(c.b * c.a / 255);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = c;
}

void Sprite::setOpacity(uint8_t opacity) {
    // The base class goes first here and in the setters below, because updateColor reads the
    // displayed values it keeps.
    ColorNode::setOpacity(opacity);
    updateColor();
}

void Sprite::setColor(const Color3B& color) {
    ColorNode::setColor(color);
    updateColor();
}

void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    ColorNode::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void Sprite::updateDisplayedColor(const Color3B& parentColor) {
    ColorNode::updateDisplayedColor(parentColor);
    updateColor();
}

void Sprite::setOpacityModifyRGB(bool modify) {
    ColorNode::setOpacityModifyRGB(modify);
    // The flag decides whether updateColor premultiplies, so the vertex colours are stale until it
    // runs.
    updateColor();
}

void Sprite::setVertexZ(float z) {
    ColorNode::setVertexZ(z);
    updateVertices();
}

V3F_C4B_T2F_Quad Sprite::quadTransformedBy(const AffineTransform& t) const {
    // Works on a copy, so m_sQuad stays in the sprite's own space and can be transformed again.
    V3F_C4B_T2F_Quad q = m_sQuad;
    for (V3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        Point p = t.apply(Point(v->vertices.x, v->vertices.y));
        v->vertices.x = p.x;
        v->vertices.y = p.y;
        // The affine transform covers x and y only, so z comes straight from the node.
        v->vertices.z = getVertexZ();
    }
    return q;
}

void Sprite::draw() {
    if (m_pBatchNode) return; // the batch node draws it
    if (!m_pTexture) return;
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionTextureColor);
    if (!program) return;
    // Sprites one after another join one draw call; the HSL program's
    // uniforms are the sprite's own, so such a sprite draws alone.
    TextureHooks::reportUsed(m_pTexture);
    // Both kQueued and kCulled mean the sprite is dealt with; only kDrawItYourself goes on to the
    // separate draw below.
    if (!hasOwnUniforms() &&
        QuadBatch::add(m_sQuad, program, m_pTexture, m_sBlendFunc) != QuadBatch::kDrawItYourself)
        return;
    NodeDraw::useProgram(program, m_sBlendFunc);
    // Uniforms go to the program in use, so this has to follow useProgram.
    applyHSLUniforms();
    if (m_bWhiteningSetUp && m_nWhitenedLocation >= 0)
        program->setUniformLocationWith1f(m_nWhitenedLocation, m_fWhitened);
    GLState::bindTexture2D(m_pTexture->getName());
    // The quad's corners tl, bl, tr, br make one strip.
    NodeDraw::pointAtTexturedVertices(&m_sQuad.tl);
    NodeDraw::drawArrays(GL_TRIANGLE_STRIP, 4);
}

// --- gray, glow and HSL shaders ---

namespace {

// The weights add up to 1, so white stays white, while pure green gives 0.587. Being a plain
// weighted sum, it also keeps premultiplied colour premultiplied.
const char* const kGrayFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

// Adds up 48 neighbours, 8 rows of 6, at a fifth each, and brightens the texel by the square of
// that sum. Inside solid white the sum is 9.6 and the gain 9.6 * 9.6 * 0.0075, about 0.69; darker
// reds get a larger factor. Steps are 0.004 of the texture, so 4 pixels in one 1000 wide. Clear
// texels are discarded, which keeps the glow within the picture's outline.
const char* const kGlowFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a == 0.0)
        discard;
    vec4 sum = vec4(0.0);
    for (int i = -4; i < 4; i++) {
        for (int j = -3; j < 3; j++) {
            sum += texture2D(u_texture, v_texCoord + vec2(float(j), float(i)) * 0.004) * 0.2;
        }
    }
    float k = texel.r < 0.3 ? 0.012 : (texel.r < 0.5 ? 0.009 : 0.0075);
    gl_FragColor = (sum * sum * k + texel) * v_fragmentColor;
}
)";

const char* const kHSLFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float AddHue;
uniform float AddSat;
uniform float AddLig;
float hueToRgb(float p, float q, float t) {
    if (t < 0.0) t += 1.0;
    if (t > 1.0) t -= 1.0;
    if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    float maxc = max(texel.r, max(texel.g, texel.b));
    float minc = min(texel.r, min(texel.g, texel.b));
    float l = (maxc + minc) * 0.5;
    float h = 0.0;
    float s = 0.0;
    float d = maxc - minc;
    if (d > 0.0) {
        s = l > 0.5 ? d / (2.0 - maxc - minc) : d / (maxc + minc);
        if (maxc == texel.r) h = (texel.g - texel.b) / d + (texel.g < texel.b ? 6.0 : 0.0);
        else if (maxc == texel.g) h = (texel.b - texel.r) / d + 2.0;
        else h = (texel.r - texel.g) / d + 4.0;
        h /= 6.0;
    }
    h += AddHue;
    if (h < 0.0) h += 1.0;
    h = clamp(h, 0.0, 1.0);
    s = clamp(s + AddSat, 0.0, 1.0);
    l = clamp(l + AddLig, 0.0, 1.0);
    vec3 rgb = vec3(l);
    if (s > 0.0) {
        float q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
        float p = 2.0 * l - q;
        rgb = vec3(hueToRgb(p, q, h + 1.0 / 3.0), hueToRgb(p, q, h), hueToRgb(p, q, h - 1.0 / 3.0));
    }
    gl_FragColor = vec4(rgb, texel.a) * v_fragmentColor;
}
)";

// Mixes towards the alpha and not towards 1, because that is white in premultiplied form. A red of
// 0.2 at alpha 0.8 becomes 0.5 at u_whitened 0.5; at 1 the sprite is a white silhouette with its
// alpha unchanged.
const char* const kWhitenedFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_whitened;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_fragmentColor;
    gl_FragColor = vec4(mix(c.rgb, vec3(c.a), u_whitened), c.a);
}
)";

// Null marks a key with no effect source here; spriteEffectProgram then asks the cache for it
// directly.
const char* fragmentOf(const std::string& key) {
    if (key == kShaderPositionTextureColorWhitened) return kWhitenedFrag;
    if (key == kShaderPositionTextureColorGray) return kGrayFrag;
    if (key == kShaderPositionTextureColorGlow) return kGlowFrag;
    if (key == kShaderPositionTextureColorHSL) return kHSLFrag;
    return nullptr;
}

} // namespace

// Returns the shared program for a key, building it on first use, or null when it does not build.
// The caller does not own the result.
GLProgram* spriteEffectProgram(const char* key) {
    ShaderCache* cache = ShaderCache::sharedShaderCache();
    const char* fragment = fragmentOf(key);
    if (!fragment) return cache->programForKey(key);
    // Captures only a pointer to a static string, so the copy kept by the reload function stays
    // valid after this call returns.
    auto build = [fragment](GLProgram* program) {
        if (!program->initWithSources(shaders::kPositionTextureColorVert, fragment)) return false;
        // GL applies attribute locations at link time, so they are named before link.
        program->addAttribute(kAttributeNamePosition, kVertexAttribPosition);
        program->addAttribute(kAttributeNameColor, kVertexAttribColor);
        program->addAttribute(kAttributeNameTexCoord, kVertexAttribTexCoords);
        if (!program->link()) return false;
        program->updateUniforms();
        return true;
    };
    // Lists the keys built once, which does not prove the cache still holds them; both are checked
    // before a program is reused.
    static std::vector<std::string> built;
    auto known = std::find(built.begin(), built.end(), key);
    if (known != built.end()) {
        if (GLProgram* cached = cache->programForKey(key)) return cached;
        built.erase(known); // the cache was purged
    }
    auto* program = new GLProgram();
    if (!build(program)) {
        log("sprite effect program %s did not build", key);
        program->release();
        return nullptr;
    }
    cache->addProgram(program, key);
    program->release();
    built.emplace_back(key);
    std::string name = key;
    // The callback owns a copy of the key, since the caller's pointer may be gone when it runs. It
    // rebuilds the cached object in place, so sprites that point to that program need no change.
    cache->setReloadFunction(key, [name, build]() {
        if (GLProgram* p = ShaderCache::sharedShaderCache()->programForKey(name)) {
            p->reset();
            build(p);
        }
    });
    return cache->programForKey(key);
}

void Sprite::setGray(bool gray) {
    m_bGray = gray;
    setShaderProgram(
        spriteEffectProgram(gray ? kShaderPositionTextureColorGray : kShaderPositionTextureColor));
    // Clearing both flags stops draw from sending uniforms meant for another program, and makes
    // the next setHue or setWhitened install its own again.
    m_bHSLSetUp = false;
    m_bWhiteningSetUp = false;
}

void Sprite::setGlow(bool glow) {
    // Passing false puts back the plain program, which also ends gray, HSL or whitening.
    setShaderProgram(
        spriteEffectProgram(glow ? kShaderPositionTextureColorGlow : kShaderPositionTextureColor));
    m_bHSLSetUp = false;
    m_bWhiteningSetUp = false;
}

void Sprite::setUpHSL() {
    // While HSL is on, further changes of hue, saturation or lightness skip the program and
    // location look-ups.
    if (m_bHSLSetUp) return;
    GLProgram* program = spriteEffectProgram(kShaderPositionTextureColorHSL);
    setShaderProgram(program);
    m_bHSLSetUp = true;
    m_bWhiteningSetUp = false;
    // -1 is also what GL gives for an unknown uniform name; applyHSLUniforms leaves out such a
    // location.
    m_nHueLocation = program ? program->getUniformLocation("AddHue") : -1;
    m_nSaturationLocation = program ? program->getUniformLocation("AddSat") : -1;
    m_nLightnessLocation = program ? program->getUniformLocation("AddLig") : -1;
}

void Sprite::applyHSLUniforms() {
    GLProgram* program = getShaderProgram();
    // The program is shared between sprites but the values are this sprite's own, so they are sent
    // again at each draw.
    if (!m_bHSLSetUp || !program) return;
    if (m_nHueLocation >= 0) program->setUniformLocationWith1f(m_nHueLocation, m_fHue);
    if (m_nSaturationLocation >= 0) program->setUniformLocationWith1f(m_nSaturationLocation, m_fSaturation);
    if (m_nLightnessLocation >= 0) program->setUniformLocationWith1f(m_nLightnessLocation, m_fLightness);
}

void Sprite::setHue(float hue) {
    setUpHSL();
    // Only stored here; the next draw sends it.
    m_fHue = hue;
}

void Sprite::setSaturation(float saturation) {
    setUpHSL();
    m_fSaturation = saturation;
}

void Sprite::setLightness(float lightness) {
    setUpHSL();
    m_fLightness = lightness;
    // Above 0 the blend multiplies the colour by its alpha; at 0 or below it takes the colour as
    // premultiplied. The choice lasts until updateBlendFunc runs again.
    m_sBlendFunc = lightness > 0 ? BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}
                                 : BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
}

void Sprite::setUpWhitening() {
    if (m_bWhiteningSetUp) return;
    GLProgram* program = spriteEffectProgram(kShaderPositionTextureColorWhitened);
    setShaderProgram(program);
    m_bWhiteningSetUp = true;
    // Whitening and HSL exclude each other, as both need the sprite's one program. With this flag
    // cleared, a later setHue switches back.
    m_bHSLSetUp = false;
    m_nWhitenedLocation = program ? program->getUniformLocation("u_whitened") : -1;
}

void Sprite::setWhitened(float amount) {
    setUpWhitening();
    // 0 shows the usual picture and 1 full white. The whitening program stays in place at 0;
    // setGray(false) or setGlow(false) brings back the plain one.
    m_fWhitened = amount;
}

} // namespace engine
