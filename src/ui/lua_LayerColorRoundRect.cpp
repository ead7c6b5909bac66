/*
 * Draws a filled rectangle with rounded corners as one triangle fan, and manages its rim,
 * cropping, copies and touches. The radii decide how many points each corner gets; m_pointEnds
 * keeps their running totals, updateRoundVertex lays the points and updateColor sizes the colour
 * arrays from the last total. A change of radius is only recorded until setContentSize lays the
 * outline again and passes the size on to the rim. Gap calls go to m_pRim and do nothing, or
 * return 0, when there is none.
 */
#include "src/ui/lua_LayerColorRoundRect.h"

#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/render/MatrixStack.h"
#include "src/binding/NodeMethods.h"
#include "src/ui/ColouredVertices.h"
#include "src/ui/RoundCorners.h"
#include "src/ui/lua_LayerColorRoundRim.h"
#include "src/ui/qelUiCliperMgr.h"

#include <cmath>

const char lua_LayerColorRoundRect::className[] = "LayerColorRoundRect";

Lunar<lua_LayerColorRoundRect>::RegType lua_LayerColorRoundRect::methods[] = {
    LUA_NODE_METHODS,
    {"setEnableLuaTouch", &lua_LayerColorRoundRect::setEnableLuaTouch},
    {"getEnableLuaTouch", &lua_LayerColorRoundRect::getEnableLuaTouch},
    {"setLuaTouchName", &lua_LayerColorRoundRect::luaSetLuaTouchName},
    LUA_LAYER_COLOR_ENTRIES(lua_LayerColorRoundRect),
    {"setContentSize", &lua_LayerColorRoundRect::setContentSize},
    {"setRoundRadius", &lua_LayerColorRoundRect::setRoundRadius},
    {"getRoundRadius", &lua_LayerColorRoundRect::getRoundRadius},
    {"setEnableLuaTouch", &lua_LayerColorRoundRect::setEnableLuaTouch},
    {"showBorder", &lua_LayerColorRoundRect::showBorder},
    {"getBorder", &lua_LayerColorRoundRect::getBorder},
    {"addAGapOnBorder", &lua_LayerColorRoundRect::addAGapOnBorder},
    {"setGapPosOnBorder", &lua_LayerColorRoundRect::setGapPosOnBorder},
    {"setGapColorOnBorder", &lua_LayerColorRoundRect::setGapColorOnBorder},
    {nullptr, nullptr},
};

namespace {

// A missing or non-numeric argument counts as 0 where luaL_checknumber would raise an error; a
// numeric string such as "12" is converted.
float lenientNumber(lua_State* L, int index) {
    return lua_isnumber(L, index) ? static_cast<float>(lua_tonumber(L, index)) : 0.0f;
}

uint8_t lenientByte(lua_State* L, int index) {
    return static_cast<uint8_t>(static_cast<int64_t>(lenientNumber(L, index)) & 0xff);
}

} // namespace

// Not autoreleased, unlike the script form: the caller holds the reference that new gives.
lua_LayerColorRoundRect::lua_LayerColorRoundRect(const engine::Color4B& colour) {
    initWithColor(colour);
}

// The base is default-constructed and the initialisation runs here, where virtual calls already
// reach this class's setContentSize and updateColor; from the base's own constructor they would
// reach only the base's versions.
lua_LayerColorRoundRect::lua_LayerColorRoundRect(lua_State* L) {
    const int args = lua_gettop(L);
    if (args == 4)
        lua_LayerColor::initWithColor(L);
    else if (args == 6)
        initWithColorWidthHeight(L);
    autorelease();
}

lua_LayerColorRoundRect::~lua_LayerColorRoundRect() {
    // Gives back the reference taken in showBorder.
    if (m_pRim) m_pRim->release();
}

int lua_LayerColorRoundRect::pushMeToLua(lua_State* L) {
    Lunar<lua_LayerColorRoundRect>::push(L, this, false);
    return 1;
}

// --- the outline ---

void lua_LayerColorRoundRect::setRoundRadius(int radius, int corner) {
    // Any other corner number changes no radius.
    if (corner == -1)
        m_radii.fill(radius);
    else if (corner >= 0 && corner < 4)
        m_radii[corner] = radius;
    const int total = m_pointEnds[3];
    const std::array<int, 4> n = round_corners::pointCounts(m_radii);
    // Running totals: counts of 3, 1, 3 and 1 give ends of 3, 4, 7 and 8. Only a changed total
    // calls for arrays of another length; points that merely shift from one corner to another keep
    // it.
    int end = 0;
    for (int k = 0; k < 4; ++k)
        m_pointEnds[k] = end += n[k];
    if (m_pointEnds[3] != total) m_bVerticesDirty = true;
    if (m_pRim) m_pRim->setRoundRadius(m_radii);
}

int lua_LayerColorRoundRect::getRoundRadius(int corner) const {
    if (corner < 0 || corner > 3) {
        ENGINE_ASSERT(false, "");
        return 0;
    }
    return m_radii[corner];
}

void lua_LayerColorRoundRect::setContentSize(const engine::Size& size) {
    lua_LayerColor::setContentSize(size);
    updateRoundVertex();
    if (m_pRim) m_pRim->setContentSize(size);
}

// Lays the points counter-clockwise from the top right corner, corner k starting at 90 * k
// degrees, around a centre set in from the edges by that corner's radii.
void lua_LayerColorRoundRect::updateRoundVertex() {
    const int total = m_pointEnds[3];
    if (m_bVerticesDirty || m_vertices.empty())
        m_vertices.assign(static_cast<std::size_t>(total), engine::Point());
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    const engine::Point anchor = getAnchorPointInPoints();
    const std::array<int, 4> n = round_corners::pointCounts(m_radii);
    int at = 0;
    for (int k = 0; k < 4; ++k) {
        const engine::Point r = round_corners::radius(m_radii[k], size);
        const bool right = k == 0 || k == 3, top = k == 0 || k == 1;
        // For a 100 by 50 layer and radii of 10 the top right centre is (90, 40), so 0 degrees
        // gives (100, 40) and 90 degrees gives (90, 50), before the anchor is taken off.
        const engine::Point centre(right ? W - r.x : r.x, top ? H - r.y : r.y);
        for (float angle : round_corners::angles(n[k], 90.0f * static_cast<float>(k))) {
            const float t = angle * static_cast<float>(M_PI) / 180.0f;
            m_vertices[at++] = centre + engine::Point(r.x * std::cos(t), r.y * std::sin(t)) - anchor;
        }
    }
    // The colour arrays must match the new number of points before the next draw.
    if (m_bVerticesDirty) updateColor();
    m_bVerticesDirty = false;
}

void lua_LayerColorRoundRect::updateColor() {
    lua_LayerColor::updateColor();
    const std::size_t total = static_cast<std::size_t>(m_pointEnds[3]);
    m_byteColors.assign(total, colorWithOpacity());
    m_floatColors.assign(total, engine::Color4F(colorWithOpacity()));
}

void lua_LayerColorRoundRect::draw() {
    if (getDisplayedOpacity() == 0 || m_vertices.empty() || m_byteColors.empty()) return;
    drawColouredVertices(*this, getBlendFunc(), GL_TRIANGLE_FAN, m_vertices.data(), m_floatColors.data(),
                         m_vertices.size());
}

void lua_LayerColorRoundRect::visit() {
    if (!m_bCropDraw) {
        lua_LayerColor::visit();
        return;
    }
    // The clip is the upright rectangle between two opposite corners in world space, so the
    // rounding does not cut the children. An unscaled, unrotated 200 by 100 layer at (50, 20)
    // pushes (50, 20, 200, 100). Each push needs its pop after the visit, or the clip and matrix
    // would stay on for nodes drawn later.
    engine::MatrixStack::modelView().push();
    const engine::Point a = convertToWorldSpace(engine::Point(0, 0));
    const engine::Size size = getContentSize();
    const engine::Point b = convertToWorldSpace(engine::Point(size.width, size.height));
    qelUiCliperMgr::sharedUiCliperMgr()->push(a.x, a.y, b.x - a.x, b.y - a.y);
    lua_LayerColor::visit();
    qelUiCliperMgr::sharedUiCliperMgr()->pop();
    engine::MatrixStack::modelView().pop();
}

// --- the rim ---

void lua_LayerColorRoundRect::showBorder(const engine::Color4B& colour, int width, int zOrder) {
    if (m_pRim || width < 1) return;
    m_pRim = lua_LayerColorRoundRim::create(colour, getContentSize(), width, m_radii);
    m_pRim->retain();
    addChild(m_pRim, zOrder);
}

void lua_LayerColorRoundRect::clipBorder(int sides) {
    // A mask of 0 is ignored, so sides once removed cannot all be brought back from here.
    if (sides != 0 && m_pRim) m_pRim->removeSides(sides);
}

int lua_LayerColorRoundRect::addAGapOnBorder(int side, float start, float end,
                                             const engine::Color4B* colour) {
    // 0 means no gap was made, and setGapPosOnBorder ignores that id.
    if (!m_pRim) return 0;
    return m_pRim->addAGapOnSide(side, start, end, colour ? *colour : colorWithOpacity());
}

void lua_LayerColorRoundRect::setGapPosOnBorder(int id, float start, float end) {
    if (id != 0 && m_pRim) m_pRim->setGapPos(id, start, end);
}

void lua_LayerColorRoundRect::setGapColorOnBorder(int id, const engine::Color4B& colour) {
    if (m_pRim) m_pRim->setGapColor(id, colour);
}

// --- copies ---

engine::Object* lua_LayerColorRoundRect::copyWithZone(engine::CopyZone* zone) {
    auto* copy = zone && zone->object ? dynamic_cast<lua_LayerColorRoundRect*>(zone->object) : nullptr;
    const bool madeHere = copy == nullptr;
    if (madeHere) {
        copy = new lua_LayerColorRoundRect();
        copy->init();
    }
    copyNodeStateInto(copy);
    copy->setLuaTouchNameString(getLuaTouchName());
    if (madeHere) copyAllSpriteChild(copy);
    copy->m_bCropDraw = m_bCropDraw;
    // Radii go in before the size, since setRoundRadius only records them and the outline is laid
    // on a size change. The rim comes last because showBorder takes the copy's size and radii as
    // they stand.
    for (int corner : {1, 0, 2, 3})
        copy->setRoundRadius(m_radii[corner], corner);
    copy->initWithColor(colorWithOpacity(), getContentSize().width, getContentSize().height);
    if (m_pRim) {
        copy->showBorder(m_pRim->getRimColor(), m_pRim->getRimWidth(), m_pRim->getZOrder());
        copy->clipBorder(m_pRim->getSidesRemoved());
    }
    return copy;
}

// --- touches ---

void lua_LayerColorRoundRect::onEnter() {
    lua_LayerColor::onEnter();
    CheckExistLuaTouchFunction();
    // A touch name alone is enough to register: with the touch switch on, such a layer still marks
    // touches that begin on it as blocked, even if no function was found.
    if (m_bRegisterOnEnter && (!getLuaTouchName().empty() || m_bHasBegin || m_bHasMove || m_bHasEnd))
        registerWithTouchDispatcher();
}

void lua_LayerColorRoundRect::onExit() {
    lua_LayerColor::onExit();
    engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void lua_LayerColorRoundRect::registerWithTouchDispatcher() {
    engine::Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
        this, getTouchPriorityStr(true), !engine::Node::checkInScrollLayer(this));
}

bool lua_LayerColorRoundRect::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // With the script touch switch off the touch is refused without being marked blocked.
    if (!isVisible() || !engine::Node::isAllParentVisible(this) || !getEnableLuaTouch() ||
        !containsTouchInNode(this, touch))
        return false;
    const bool accepted = m_bHasBegin ? callLuaTouchBegin(touch) : m_bHasEnd;
    if (!accepted) touch->setBlocked(1);
    return accepted;
}

void lua_LayerColorRoundRect::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    if (m_bHasEnd) callLuaTouchEnd(touch, nullptr);
}

// --- script forms ---

int lua_LayerColorRoundRect::setContentSize(lua_State* L) {
    return lua_LayerColor::setContentSize(L);
}

// The second argument counts only when exactly two are given; otherwise all four corners change.
// Setting the size again, though it stays the same, is what lays the new outline.
int lua_LayerColorRoundRect::setRoundRadius(lua_State* L) {
    const int radius = static_cast<int>(luaL_checknumber(L, 1));
    const int corner = lua_gettop(L) == 2 ? static_cast<int>(luaL_checknumber(L, 2)) : -1;
    setRoundRadius(radius, corner);
    setContentSize(getContentSize());
    return 0;
}

int lua_LayerColorRoundRect::getRoundRadius(lua_State* L) {
    // Without an argument the top right corner is read.
    const int corner = lua_gettop(L) >= 1 ? static_cast<int>(lua_tonumber(L, 1)) : 0;
    lua_pushnumber(L, getRoundRadius(corner));
    return 1;
}

int lua_LayerColorRoundRect::showBorder(lua_State* L) {
    const engine::Color4B colour{byteArg(L, 1), byteArg(L, 2), byteArg(L, 3), byteArg(L, 4)};
    // A width such as 0.9 truncates to 0 and adds no rim.
    showBorder(colour, static_cast<int>(luaL_checknumber(L, 5)), 0);
    return 0;
}

int lua_LayerColorRoundRect::getBorder(lua_State* L) {
    if (!m_pRim) {
        lua_pushnil(L);
        return 1;
    }
    return m_pRim->pushMeToLua(L);
}

int lua_LayerColorRoundRect::addAGapOnBorder(lua_State* L) {
    const int side = static_cast<int>(lenientNumber(L, 1));
    const float start = lenientNumber(L, 2), end = lenientNumber(L, 3);
    int id = 0;
    if (lua_gettop(L) < 4) {
        id = addAGapOnBorder(side, start, end, nullptr);
    } else {
        // From four arguments on a colour is read, and channels left out count as 0: six arguments
        // give an alpha of 0.
        const engine::Color4B colour{lenientByte(L, 4), lenientByte(L, 5), lenientByte(L, 6),
                                     lenientByte(L, 7)};
        id = addAGapOnBorder(side, start, end, &colour);
    }
    lua_pushnumber(L, id);
    return 1;
}

int lua_LayerColorRoundRect::setGapPosOnBorder(lua_State* L) {
    setGapPosOnBorder(static_cast<int>(lenientNumber(L, 1)), lenientNumber(L, 2), lenientNumber(L, 3));
    return 0;
}

int lua_LayerColorRoundRect::setGapColorOnBorder(lua_State* L) {
    // An alpha left out becomes the layer's displayed opacity.
    const uint8_t alpha = lua_gettop(L) >= 5 ? lenientByte(L, 5) : getDisplayedOpacity();
    const engine::Color4B colour{lenientByte(L, 2), lenientByte(L, 3), lenientByte(L, 4), alpha};
    setGapColorOnBorder(static_cast<int>(lenientNumber(L, 1)), colour);
    return 0;
}
