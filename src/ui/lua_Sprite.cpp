/*
 * Implements a script sprite that is drawn either by the engine or, depending on its polygon mode,
 * from vertex arrays kept here. The mode decides where setTexture and setBorderTexture put their
 * work, and setPoints then turns outlines into arrays using the stored texture sizes and border
 * box, so the order is mode, textures, points. The draw method only sends those arrays to OpenGL.
 * The recorded frame or file name lets a copy or a restore load the same picture again. The
 * lua_State overloads read the Lua stack and pass the values on to native methods or shared
 * helpers.
 */
#include "src/ui/lua_Sprite.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureHooks.h"
#include "src/binding/NodeMethods.h"
#include "src/binding/SpriteScriptMembers.h"
#include "src/binding/lua_tobooleanEx.h"
#include "src/scene/polygon/Triangulate.h"
#include "src/ui/lua_Math.h"
#include "src/ui/lua_SpriteEntries.h"
#include "src/ui/qelUiCliperMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using engine::Node;
using engine::Point;
using engine::replaceRetained;
using engine::Size;

const char lua_Sprite::className[] = "Sprite";

Lunar<lua_Sprite>::RegType lua_Sprite::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUA_SPRITE_ENTRIES_TO_TOUCH_NAME,
    LUA_SPRITE_ENTRY("getSpriteFrameName", getSpriteFrameName),
    LUA_SPRITE_ENTRY("setIsCropDraw", setIsCropDraw),
    LUA_SPRITE_ENTRY("initWithFile", initWithFile),
    LUA_SPRITE_ENTRY("spriteWithSpriteFrameName", spriteWithSpriteFrameName),
    {nullptr, nullptr},
};

namespace {

// Drops the fraction and keeps the low eight bits, so values wrap around and are not clamped:
// 100.7 gives 100, 300 gives 44 and -1 gives 255.
uint8_t byteOf(double value) {
    return static_cast<uint8_t>(static_cast<int>(value) & 0xff);
}

// The true flag asks the cache for its default frame when the name is unknown. setBorderTexture
// does its own lookup without the flag, and a null result there leaves the border as it was.
engine::SpriteFrame* frameOrDefault(const std::string& name) {
    return engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name, true);
}

// The cache's name of the light userdata at index when it is a sprite frame
// as the frame cache facade hands frames to scripts (an address the cache
// holds), else null: other light userdata are never dereferenced.
const std::string* cachedFrameNameAt(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TLIGHTUSERDATA) return nullptr;
    return engine::SpriteFrameCache::sharedSpriteFrameCache()->nameOfFrame(lua_touserdata(L, index));
}

} // namespace

lua_Sprite::lua_Sprite() {
    setAnchorPoint(Point(0.5f, 0.5f));
    m_pHostNode = this;
}

lua_Sprite::lua_Sprite(lua_State* L) : lua_Sprite() {
    initFromScriptArgument(L);
    autorelease();
}

void lua_Sprite::initFromScriptArgument(lua_State* L) {
    // A number is accepted because lua_tostring converts it to text on the stack. With any other
    // type, or no argument, nothing is loaded.
    if (lua_gettop(L) >= 1 && (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)) {
        const std::string text = lua_tostring(L, 1);
        if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos) {
            engine::Sprite::initWithFile(text);
        } else {
            initWithSpriteFrame(text);
        }
    }
}

// Balances the references that setTexture and setBorderTexture take through replaceRetained.
// Assigning one of these pointers directly would upset the count released here.
lua_Sprite::~lua_Sprite() {
    if (m_pFillTexture) m_pFillTexture->release();
    if (m_pBorderTexture) m_pBorderTexture->release();
    if (m_pBorderFrame) m_pBorderFrame->release();
}

// --- frames and files ---

bool lua_Sprite::initWithSpriteFrame(const std::string& name) {
    if (name.empty()) return false;
    engine::SpriteFrame* frame = frameOrDefault(name);
    if (!frame) return false;
    engine::Sprite::initWithSpriteFrame(frame);
    // The requested name is recorded even when the cache answered with its default frame, so
    // getSpriteFrameName reports what was asked for and restoreOriginalFrame looks up that same
    // name again.
    m_sFrameName = name;
    return true;
}

bool lua_Sprite::initWithFile(const std::string& file) {
    m_sFileName = file;
    return engine::Sprite::initWithFile(file);
}

void lua_Sprite::clearSpriteFrame() {
    // The qualified call clears the engine sprite's own texture; the override would replace the
    // fill texture in the fill modes. With the name emptied below, restoreOriginalFrame has
    // nothing to restore.
    engine::Sprite::setTexture(nullptr);
    m_sFrameName.clear();
}

// Goes back to the frame last recorded by name, which includes one set through the script's
// setDisplayFrame. Opacity, colour, flips and anchor are read before the new initialisation and
// written back after it, so the current look survives whatever that initialisation resets.
void lua_Sprite::restoreOriginalFrame() {
    if (m_sFrameName.empty()) return;
    engine::SpriteFrame* frame = frameOrDefault(m_sFrameName);
    if (!frame) return;
    const uint8_t opacity = engine::Sprite::getOpacity();
    const engine::Color3B color = engine::Sprite::getColor();
    const bool flipX = engine::Sprite::isFlipX(), flipY = engine::Sprite::isFlipY();
    const Point anchor = getAnchorPoint();
    engine::Sprite::initWithSpriteFrame(frame);
    engine::Sprite::setOpacity(opacity);
    engine::Sprite::setColor(color);
    engine::Sprite::setFlipX(flipX);
    engine::Sprite::setFlipY(flipY);
    setAnchorPoint(anchor);
}

void lua_Sprite::setCropDrawRect(const engine::Rect* rect) {
    // The rectangle is copied, so the caller's one need not outlive the call.
    m_pCropRect = rect ? std::make_unique<engine::Rect>(*rect) : nullptr;
}

// --- white mode and opacity cascade ---

void lua_Sprite::setWhite(bool white) {
    m_bWhite = white;
    // Drawing in white mode leaves an additive blend function set on the sprite, so switching the
    // mode off has to put a normal one back.
    if (!white) setBlendFunc(engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    // The mode spreads down through direct lua_Sprite children only: a child of another type ends
    // its branch, even if sprites hang below it.
    for (Node* child : getChildren()) {
        if (auto* sprite = dynamic_cast<lua_Sprite*>(child)) sprite->setWhite(white);
    }
}

// Gives every sprite below the parent the same opacity. The recursion also passes through nodes
// that are not sprites, so sprites grouped under a plain node are reached. A null parent means
// this sprite.
void lua_Sprite::setChildrenOpacity(uint8_t opacity, Node* parent) {
    for (Node* child : (parent ? parent : this)->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) sprite->setOpacity(opacity);
        setChildrenOpacity(opacity, child);
    }
}

void lua_Sprite::setOpacityWithChildren(uint8_t opacity, bool self) {
    if (self) engine::Sprite::setOpacity(opacity);
    setChildrenOpacity(opacity, this);
}

// Scales only the sprites directly below the parent. Everything beneath such a sprite then
// receives its resulting opacity as an absolute value: at rate 0.5 a child at 200 becomes 100, and
// its descendants become 100 whatever they had before. Unlike setChildrenOpacity, a direct child
// that is not a sprite is skipped with its whole branch.
void lua_Sprite::setChildrenOpacityByRate(float rate, Node* parent) {
    for (Node* child : (parent ? parent : this)->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite) continue;
        const uint8_t opacity = byteOf(sprite->getOpacity() * rate);
        sprite->setOpacity(opacity);
        setChildrenOpacity(opacity, sprite);
    }
}

// --- textured polygon ---

namespace {

// Scene files may close an outline by repeating its first point; any other
// repeated point would leave ear clipping half a shape.
bool outlineWithoutRepeats(const lua_Sprite::Polygon& points, lua_Sprite::Polygon& outline) {
    outline = points;
    // Drops closing points until the ends differ, so A B C A becomes A B C. The size test keeps at
    // least one point when all are equal.
    while (outline.size() > 1 && outline.back() == outline.front())
        outline.pop_back();
    // Compares each pair of points, so the cost grows with the square of the outline length. One
    // repeat rejects the whole outline.
    for (std::size_t i = 0; i < outline.size(); ++i)
        for (std::size_t j = i + 1; j < outline.size(); ++j)
            if (outline[i] == outline[j]) {
                engine::log("Sprite polygon: the point (%g, %g) repeats; the outline is not drawn",
                            static_cast<double>(outline[i].x), static_cast<double>(outline[i].y));
                return false;
            }
    return true;
}

} // namespace

// Appends triangle corners to out without clearing it, three points to a triangle. A repeated
// point returns false with out untouched, whereas a failure in Process still appends whatever
// triangles it had produced.
bool lua_Sprite::TriangulateVertices(const Polygon& points, Polygon& out) {
    Polygon outline;
    if (!outlineWithoutRepeats(points, outline)) return false;
    Triangulate::Vector2dVector contour;
    contour.reserve(outline.size());
    for (const Point& p : outline)
        contour.push_back({p.x, p.y});
    Triangulate::Vector2dVector triangles;
    const bool ok = Triangulate::Process(contour, triangles);
    for (const auto& v : triangles)
        out.emplace_back(v.x, v.y);
    return ok;
}

void lua_Sprite::setPoints(const std::vector<Polygon>& outlines, const std::vector<Polygon>& inner,
                           const Point& centre) {
    // Without a fill texture the call ends before anything is cleared, so the earlier outlines and
    // arrays stay in use.
    if (!m_pFillTexture) return;
    m_fillVertices.clear();
    m_fillTexCoords.clear();
    m_nFillVertexCount = 0;
    m_borderQuads.clear();
    m_borderTexCoords.clear();
    m_borderPointCounts.clear();
    m_outlines = outlines;
    m_innerLines = inner;
    // The centre must be stored before the builders run, since both read it. The arrays are
    // computed once here: a later change of texture, border frame or mode does not rebuild them
    // until setPoints is called again.
    m_obCentre = centre;
    if (m_nPolygonMode == kFill || m_nPolygonMode == kFillAndBorder) buildFill();
    if (m_nPolygonMode == kBorder || m_nPolygonMode == kFillAndBorder) buildBorder();
}

namespace {
// Works on a copy, so the stored outlines stay unshifted. TestPoint relies on that, as it moves
// the tested point and not the outline.
std::vector<lua_Sprite::Polygon> shifted(const std::vector<lua_Sprite::Polygon>& rings, const Point& by) {
    std::vector<lua_Sprite::Polygon> result = rings;
    for (auto& ring : result) {
        for (Point& p : ring)
            p = p + by;
    }
    return result;
}
} // namespace

void lua_Sprite::buildFill() {
    const Point offset(m_polygonContentSize.width * m_obCentre.x, m_polygonContentSize.height * m_obCentre.y);
    // The lower limit of 1 keeps the divisions below defined for a texture that reports no pixels.
    const float w = static_cast<float>(std::max(1, m_pFillTexture->getPixelsWide()));
    const float h = static_cast<float>(std::max(1, m_pFillTexture->getPixelsHigh()));
    for (const Polygon& outline : shifted(m_outlines, offset)) {
        Polygon triangles;
        // The result is not needed here: a rejected outline leaves triangles empty and adds
        // nothing, while the other outlines are still built.
        TriangulateVertices(outline, triangles);
        for (const Point& p : triangles) {
            m_fillVertices.push_back(p.x);
            m_fillVertices.push_back(p.y);
            // Coordinates may pass 1, which tiles the picture because setTexture asks for
            // GL_REPEAT. With a 64 by 64 texture the point (96, 16) gets u = 1.5 and v = 1 - 0.25
            // = 0.75; the subtraction turns the vertical axis over.
            m_fillTexCoords.push_back(p.x / w);
            m_fillTexCoords.push_back(1.0f - p.y / h);
        }
    }
    m_nFillVertexCount = static_cast<int>(m_fillVertices.size() / 2);
}

void lua_Sprite::buildBorder() {
    // The border is moved by the centre offset only when it accompanies a fill, which buildFill
    // moves by the same amount. A border on its own keeps the coordinates it was given.
    const bool shift = m_nPolygonMode == kFillAndBorder;
    const Point offset =
        shift ? Point(m_polygonContentSize.width * m_obCentre.x, m_polygonContentSize.height * m_obCentre.y)
              : Point();
    const std::vector<Polygon> outlines = shifted(m_outlines, offset);
    const std::vector<Polygon> inners = shifted(m_innerLines, offset);
    const float frameWidth = m_pBorderFrame ? m_pBorderFrame->getRect().size.width : 0.0f;
    const float left = m_borderTexBox[0], top = m_borderTexBox[1], bottom = m_borderTexBox[3];
    const float right = m_borderTexBox[4];
    // Outer and inner rings are paired by index, and a ring without a partner gets no border.
    // Within a pair, points beyond the shorter ring are ignored.
    for (std::size_t i = 0; i < outlines.size() && i < inners.size(); ++i) {
        const Polygon& outer = outlines[i];
        const Polygon& inner = inners[i];
        const std::size_t n = std::min(outer.size(), inner.size());
        std::vector<float> quads, coords;
        for (std::size_t j = 0; j < n; ++j) {
            // Index of the previous point, wrapping at the start: with four points, j = 0 gives k
            // = 3, which closes the ring. Adding n before subtracting keeps the unsigned value
            // from going below zero.
            const std::size_t k = (j + n - 1) % n;
            const Point corners[4] = {outer[j], inner[j], inner[k], outer[k]};
            for (const Point& c : corners) {
                quads.push_back(c.x);
                quads.push_back(c.y);
            }
            const float a = outer[j].distance(outer[k]);
            const float b = inner[j].distance(inner[k]);
            // Share of the frame's width that an edge uses: with a frame 50 wide, an edge of 25
            // gives 0.5 and an edge of 200 is held at 1. The limit keeps the coordinates inside
            // the frame's part of the texture, so a long edge stretches the picture. Without a
            // frame the whole width is used.
            const float e = frameWidth > 0 ? std::clamp(a / frameWidth, 0.0f, 1.0f) : 1.0f;
            const float f = frameWidth > 0 ? std::clamp(b / frameWidth, 0.0f, 1.0f) : 1.0f;
            const float uv[8] = {
                left, top, left, bottom, left + (right - left) * e, bottom, left + (right - left) * f, top};
            coords.insert(coords.end(), uv, uv + 8);
        }
        // These three lists grow together, one entry per ring pair, and draw indexes them in step.
        // Each segment takes eight floats in quads and eight in coords, that is four points of two
        // values.
        m_borderQuads.push_back(std::move(quads));
        m_borderTexCoords.push_back(std::move(coords));
        m_borderPointCounts.push_back(static_cast<int>(n));
    }
}

void lua_Sprite::setBorderTexture(const std::string& frameName) {
    // Outside the border modes the call has no effect, so the mode has to be set beforehand.
    if (m_nPolygonMode != kBorder && m_nPolygonMode != kFillAndBorder) return;
    if (frameName.empty()) return;
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    if (!frame || !frame->getTexture()) return;
    replaceRetained(m_pBorderFrame, frame);
    replaceRetained(m_pBorderTexture, frame->getTexture());
    const engine::Rect& r = frame->getRect();
    const float w = static_cast<float>(std::max(1, m_pBorderTexture->getPixelsWide()));
    const float h = static_cast<float>(std::max(1, m_pBorderTexture->getPixelsHigh()));
    // The frame's rectangle as fractions of its texture: a frame starting at x = 10 and 50 wide in
    // a texture 200 wide runs from 0.05 to 0.3. buildBorder reads this box, so it must be filled
    // before setPoints.
    const float left = r.getMinX() / w, right = r.getMaxX() / w, top = r.getMinY() / h,
                bottom = r.getMaxY() / h;
    const float box[8] = {left, top, left, bottom, right, bottom, right, top};
    std::copy(box, box + 8, m_borderTexBox);
    if (m_pBorderTexture->getName()) {
        m_pBorderTexture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    }
}

void lua_Sprite::setTexture(engine::Texture2D* texture) {
    // Outside the fill modes the texture goes to the engine sprite. In the fill modes it is kept
    // apart as the fill, and the engine sprite's own texture is left alone.
    if (m_nPolygonMode != kFill && m_nPolygonMode != kFillAndBorder) {
        engine::Sprite::setTexture(texture);
        return;
    }
    replaceRetained(m_pFillTexture, texture);
    // A null texture drops the fill but leaves the last content size in place. Parameters are set
    // only when the texture has an OpenGL name.
    if (m_pFillTexture) {
        m_polygonContentSize = m_pFillTexture->getContentSize();
        if (m_pFillTexture->getName())
            m_pFillTexture->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
    }
    // The right blend function depends on the texture just stored, so this comes last.
    updateBlendFunc();
}

void lua_Sprite::updateBlendFunc() {
    if (m_nPolygonMode == kPlain) {
        engine::Sprite::updateBlendFunc();
        return;
    }
    // Premultiplied colours already contain their alpha, so the source factor is GL_ONE;
    // multiplying again would darken translucent pixels. With no fill texture the straight alpha
    // form is chosen.
    const bool premultiplied = m_pFillTexture && m_pFillTexture->hasPremultipliedAlpha();
    setBlendFunc(premultiplied ? engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
                               : engine::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
}

Size lua_Sprite::getSpriteContentSize() const {
    if (m_nPolygonMode == kFill || m_nPolygonMode == kFillAndBorder) return m_polygonContentSize;
    return engine::Node::getContentSize();
}

// Takes a point measured from the anchor. In plain mode it is moved to the box's corner and the
// edges count as inside: for a 100 by 50 box anchored at its middle, (-50, 0) becomes (0, 25), a
// hit. In the polygon modes it is moved by the anchor less the centre, so with both at 0.5 it is
// used unchanged. One matching outline is enough.
bool lua_Sprite::TestPoint(const Point& p) const {
    const Size size = getSpriteContentSize();
    const Point anchor = getAnchorPoint();
    if (m_nPolygonMode == kPlain) {
        const Point q(p.x + anchor.x * size.width, p.y + anchor.y * size.height);
        return q.x >= 0 && q.y >= 0 && q.x <= size.width && q.y <= size.height;
    }
    const Point q(p.x + size.width * (anchor.x - m_obCentre.x),
                  p.y + size.height * (anchor.y - m_obCentre.y));
    // Only a border without a sprite texture passes the inner line to the test as well; otherwise
    // the outer line alone decides.
    const bool holeForm = m_nPolygonMode == kBorder && !getTexture();
    for (std::size_t i = 0; i < m_outlines.size(); ++i) {
        if (holeForm && i < m_innerLines.size()) {
            if (lua_Math::PointInPolygon(m_outlines[i], {m_innerLines[i]}, q)) return true;
        } else if (lua_Math::PointInPolygon(m_outlines[i], q)) {
            return true;
        }
    }
    return false;
}

// --- drawing ---

bool lua_Sprite::usePolygonProgram() {
    // The program is chosen once, on the first polygon draw, so a different shader set on the
    // sprite after that is not overwritten in later frames.
    if (!m_bPolygonShaderChosen) {
        setShaderProgram(
            engine::ShaderCache::sharedShaderCache()->programForKey(engine::kShaderPositionTexture));
        m_bPolygonShaderChosen = true;
    }
    engine::GLProgram* program = getShaderProgram();
    if (!program) {
        ENGINE_ASSERT(false, "No shader program set for this node");
        return false;
    }
    if (getBatchNode()) ENGINE_ASSERT(false, "a batched sprite must not draw itself");
    engine::NodeDraw::useProgram(program, getBlendFunc());
    return true;
}

// Draws count vertices from tightly packed pairs of floats. The texture must not be null, which
// draw checks before it calls.
void lua_Sprite::drawPolygon(engine::Texture2D* texture, const float* vertices, const float* texCoords,
                             int count, unsigned mode) {
    engine::TextureHooks::reportUsed(texture);
    engine::GLState::bindTexture2D(texture->getName());
    engine::GLState::enableVertexAttribs(engine::kVertexAttribFlagPosition |
                                         engine::kVertexAttribFlagTexCoords);
    // With no buffer bound, OpenGL takes the two pointers below as addresses in client memory.
    // Were a buffer still bound, they would be read as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(engine::kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(mode, 0, count);
    const GLenum error = glGetError();
    if (error) engine::log("OpenGL error 0x%04X in %s %s %d", error, __FILE__, __func__, __LINE__);
    engine::GLState::incrementDrawCount();
}

// Draws the fill, then the border, then the engine sprite where the mode has one, so later parts
// cover earlier ones. A missing texture ends the whole method: a border mode without a border
// texture also skips the engine sprite.
void lua_Sprite::draw() {
    const bool fill = m_nPolygonMode == kFill || m_nPolygonMode == kFillAndBorder;
    const bool border = m_nPolygonMode == kBorder || m_nPolygonMode == kFillAndBorder;
    if (fill) {
        if (!m_pFillTexture || !m_pFillTexture->getName()) return;
        if (!usePolygonProgram()) return;
        if (m_nFillVertexCount > 0)
            drawPolygon(m_pFillTexture, m_fillVertices.data(), m_fillTexCoords.data(), m_nFillVertexCount,
                        GL_TRIANGLES);
    }
    if (border) {
        if (!m_pBorderTexture || !m_pBorderTexture->getName()) return;
        if (!usePolygonProgram()) return;
        for (std::size_t i = 0; i < m_borderQuads.size(); ++i) {
            for (int q = 0; q < m_borderPointCounts[i]; ++q) {
                // Each segment starts eight floats after the last and is drawn by its own call, as
                // a fan of four corners.
                drawPolygon(m_pBorderTexture, m_borderQuads[i].data() + q * 8,
                            m_borderTexCoords[i].data() + q * 8, 4, GL_TRIANGLE_FAN);
            }
        }
    }
    if (m_nPolygonMode == kPlain || m_nPolygonMode == kBorder) {
        if (!getTexture()) return;
        if (!m_bWhite) {
            engine::Sprite::draw();
            return;
        }
        // White mode draws the picture twice, first with normal alpha and then added on top. An
        // opaque channel of 0.4 thus ends at 0.8, and bright ones saturate at 1.
        setBlendFunc(engine::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
        engine::Sprite::draw();
        setBlendFunc(engine::BlendFunc{GL_SRC_ALPHA, GL_ONE});
        engine::Sprite::draw();
    }
}

void lua_Sprite::visit() {
    if (!isVisible()) {
        engine::Sprite::visit();
        return;
    }
    if (!m_bCropDraw) {
        engine::Sprite::visit();
        return;
    }
    engine::ModelViewScope scope;
    const Point origin = convertToWorldSpace(Point(0, 0));
    float x = origin.x, y = origin.y, w = 0, h = 0;
    // A crop rectangle is placed relative to the sprite's world origin, and its size is used as
    // given, without the node's scale. With no rectangle, the size comes from two converted
    // corners and so follows the scale.
    if (m_pCropRect) {
        x += m_pCropRect->origin.x;
        y += m_pCropRect->origin.y;
        w = m_pCropRect->size.width;
        h = m_pCropRect->size.height;
    } else {
        const Size size = getContentSizeInPixels();
        const Point corner = convertToWorldSpace(Point(size.width, size.height));
        w = corner.x - origin.x;
        h = corner.y - origin.y;
    }
    // The clip has to surround the visit, because that draws the sprite and its children. Each
    // push needs its pop, or the clip would remain for nodes drawn later.
    qelUiCliperMgr::sharedUiCliperMgr()->push(x, y, w, h);
    engine::Sprite::visit();
    qelUiCliperMgr::sharedUiCliperMgr()->pop();
}

// --- touch registration ---

void lua_Sprite::onEnter() {
    engine::Sprite::onEnter();
    enterWithHost(this);
    // Registers only when there is something to call: a touch name or at least one of the begin,
    // move and end handlers.
    if (m_bRegisterOnEnter && (!getLuaTouchName().empty() || m_bHasBegin || m_bHasMove || m_bHasEnd))
        registerWithTouchDispatcher();
}

void lua_Sprite::onExit() {
    engine::Sprite::onExit();
    // Removal is unconditional, so it also covers a sprite that was registered through
    // registerLuaTouch and not on entering.
    engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

int lua_Sprite::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_Sprite::pushMeToLua(lua_State* L) {
    Lunar<lua_Sprite>::push(L, this, false);
    return 1;
}

int lua_Sprite::pushObject(lua_State* L) {
    return pushMeToLua(L);
}

// --- copy ---

void lua_Sprite::copySpriteInto(lua_Sprite* copy, bool withChildren) {
    copy->setPosition(getPosition());
    copy->setScaleX(getScaleX());
    copy->setScaleY(getScaleY());
    copy->setRotation(getRotation());
    copy->setVisible(isVisible());
    copy->setTag(getTag());
    copy->setLuaName(getLuaName());
    copy->setStringTag(getStringTag());
    if (withChildren) copyAllSpriteChild(copy);
    // A recorded frame name takes precedence over a file name. Both go through the loaders that
    // record the name, so the copy can itself be copied or restored.
    if (!m_sFrameName.empty()) {
        copy->initWithSpriteFrame(m_sFrameName);
    } else if (!m_sFileName.empty()) {
        copy->initWithFile(m_sFileName);
    }
    copy->setSoundStrArr(getSoundStrArr());
    // Set after the picture is loaded, so the copy ends with this sprite's anchor whatever the
    // loading did to it.
    copy->setAnchorPoint(getAnchorPoint());
}

engine::Object* lua_Sprite::copyWithZone(engine::CopyZone* zone) {
    // A zone that already holds a lua_Sprite has that object filled in, without children.
    // Otherwise a new sprite is made and gets the children too; it is returned without
    // autorelease, so the caller has its reference to release.
    lua_Sprite* copy = zone && zone->object ? dynamic_cast<lua_Sprite*>(zone->object) : nullptr;
    const bool madeHere = copy == nullptr;
    if (madeHere) {
        copy = new lua_Sprite();
        copy->init();
    }
    copySpriteInto(copy, madeHere);
    return copy;
}

// --- script methods ---

int lua_Sprite::initWithFile(lua_State* L) {
    return spriteScript::initWithFile(*this, L);
}

int lua_Sprite::initWithSpriteFrameName(lua_State* L) {
    return spriteScript::initWithSpriteFrameName(*this, L);
}

int lua_Sprite::initWithSpriteFrame(lua_State* L) {
    if (const char* name = lua_tostring(L, 1)) initWithSpriteFrame(std::string(name));
    return 0;
}

int lua_Sprite::setAntiAlias(lua_State* L) {
    return spriteScript::setAntiAlias(*this, L);
}

int lua_Sprite::getColor(lua_State* L) {
    return spriteScript::getColor(*this, L);
}

int lua_Sprite::setColor(lua_State* L) {
    return spriteScript::setColor(*this, L);
}

int lua_Sprite::setFlipX(lua_State* L) {
    return spriteScript::setFlipX(*this, L);
}

int lua_Sprite::setFlipY(lua_State* L) {
    return spriteScript::setFlipY(*this, L);
}

int lua_Sprite::isFlipX(lua_State* L) {
    return spriteScript::isFlipX(*this, L);
}

int lua_Sprite::isFlipY(lua_State* L) {
    return spriteScript::isFlipY(*this, L);
}

int lua_Sprite::setIsOpacityModifyRGB(lua_State* L) {
    return spriteScript::setIsOpacityModifyRGB(*this, L);
}

int lua_Sprite::getIsOpacityModifyRGB(lua_State* L) {
    return spriteScript::getIsOpacityModifyRGB(*this, L);
}

int lua_Sprite::setOpacity(lua_State* L) {
    return spriteScript::setOpacity(*this, L);
}

int lua_Sprite::getOpacity(lua_State* L) {
    return spriteScript::getOpacity(*this, L);
}

int lua_Sprite::getContentSize(lua_State* L) {
    const Size& size = engine::Node::getContentSize();
    lua_pushnumber(L, size.width);
    lua_pushnumber(L, size.height);
    return 2;
}

int lua_Sprite::getSpriteChildByTag(lua_State* L) {
    const int top = lua_gettop(L);
    if (Node* child = getChildByTag(static_cast<int>(lua_tonumber(L, 1)))) child->pushObject(L);
    // Forces exactly one result above the arguments: if no child was found, the stack is extended
    // with nil.
    lua_settop(L, top + 1);
    return 1;
}

int lua_Sprite::setWhite(lua_State* L) {
    setWhite(lua_toboolean(L, 1) != 0);
    return 0;
}

int lua_Sprite::setOpacityWithChildren(lua_State* L) {
    // With one argument the sprite itself is included. An explicit nil as the second argument
    // counts as false and leaves it out.
    const bool self = lua_gettop(L) < 2 || lua_toboolean(L, 2);
    setOpacityWithChildren(byteOf(lua_tonumber(L, 1)), self);
    return 0;
}

int lua_Sprite::setGray(lua_State* L) {
    setGray(lua_toboolean(L, 1) != 0);
    return 0;
}

int lua_Sprite::isGray(lua_State* L) {
    lua_pushboolean(L, engine::Sprite::isGray());
    return 1;
}

int lua_Sprite::setGlow(lua_State* L) {
    setGlow(lua_toboolean(L, 1) != 0);
    return 0;
}

int lua_Sprite::setHue(lua_State* L) {
    // luaL_checknumber raises a Lua error for a value that is no number, where lua_tonumber in the
    // other setters would quietly give 0.
    setHue(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int lua_Sprite::setSaturation(lua_State* L) {
    setSaturation(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int lua_Sprite::setLightness(lua_State* L) {
    setLightness(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

int lua_Sprite::setDisplayFrame(lua_State* L) {
    const std::string* name = cachedFrameNameAt(L, 1);
    if (!name) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // The name is copied first, so the pointer into the cache is no longer needed once the frame
    // is changed.
    const std::string frameName = *name;
    setDisplayFrame(static_cast<engine::SpriteFrame*>(lua_touserdata(L, 1)));
    m_sFrameName = frameName;
    lua_pushboolean(L, 1);
    return 1;
}

int lua_Sprite::getSpriteFrameName(lua_State* L) {
    lua_pushstring(L, m_sFrameName.c_str());
    return 1;
}

int lua_Sprite::setIsCropDraw(lua_State* L) {
    m_bCropDraw = lua_toboolean(L, 1) != 0;
    return 0;
}

// Makes a fresh sprite and uses nothing from the one it is called on. If the argument is not text
// or a number, the script still receives a sprite, with no frame loaded.
int lua_Sprite::spriteWithSpriteFrameName(lua_State* L) {
    auto* sprite = new lua_Sprite();
    if (const char* name = lua_tostring(L, 1)) sprite->initWithSpriteFrame(std::string(name));
    sprite->autorelease();
    sprite->pushMeToLua(L);
    return 1;
}
