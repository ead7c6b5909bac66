/*
 * Keeps a gradient as two parallel arrays, positions and colours, with two entries for each stop,
 * and draws them as one strip. The arrays are laid by initWithColor with every position at the
 * origin, and setContentSize then spreads the end pairs over the layer. Stops added later are
 * given as fractions and turned into positions against the content size of that moment, so the
 * size should be set before them. Resizing moves the inner stops along with the ends.
 */
#include "src/ui/lua_LayerGradientEx.h"

#include "engine/director/Director.h"
#include "engine/render/ShaderCache.h"
#include "src/binding/NodeMethods.h"
#include "src/binding/lua_tobooleanEx.h"
#include "src/ui/ColouredVertices.h"
#include "src/ui/lua_LayerColor.h"

const char lua_LayerGradientEx::className[] = "LayerGradientEx";

Lunar<lua_LayerGradientEx>::RegType lua_LayerGradientEx::methods[] = {
    LUA_NODE_METHODS,
    {"setIsTouchEnabled", &lua_LayerGradientEx::setIsTouchEnabled},
    {"setContentSize", &lua_LayerGradientEx::setContentSize},
    {"addColorPoint", &lua_LayerGradientEx::addColorPoint},
    {nullptr, nullptr},
};

lua_LayerGradientEx::lua_LayerGradientEx(const engine::Color4B& start, const engine::Color4B& end,
                                         bool vertical) {
    initWithColor(start, end, vertical);
}

lua_LayerGradientEx::lua_LayerGradientEx(lua_State* L) {
    using B = lua_LayerColor;
    const engine::Color4B start{B::byteArg(L, 1), B::byteArg(L, 2), B::byteArg(L, 3), B::byteArg(L, 4)};
    const engine::Color4B end{B::byteArg(L, 5), B::byteArg(L, 6), B::byteArg(L, 7), B::byteArg(L, 8)};
    // An explicit nil as ninth argument counts as given and reads as false, so it makes a
    // horizontal gradient; leaving it out makes a vertical one.
    const bool vertical = lua_gettop(L) >= 9 ? lua_toboolean(L, 9) != 0 : true;
    initWithColor(start, end, vertical);
    autorelease();
}

// Raises a Lua error at the first colour argument that is not a number. Being static, it can run
// before any object exists.
void lua_LayerGradientEx::checkConstructorArguments(lua_State* L) {
    for (int i = 1; i <= 8; ++i)
        luaL_checknumber(L, i);
}

int lua_LayerGradientEx::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_LayerGradientEx::pushMeToLua(lua_State* L) {
    Lunar<lua_LayerGradientEx>::push(L, this, false);
    return 1;
}

bool lua_LayerGradientEx::initWithColor(const engine::Color4B& start, const engine::Color4B& end,
                                        bool vertical) {
    // Both pairs start with no extent, so nothing shows until a size is set. Inner stops from an
    // earlier call are dropped here.
    m_vertices.assign(4, engine::Point());
    m_colors = {engine::Color4F(start), engine::Color4F(start), engine::Color4F(end), engine::Color4F(end)};
    setShaderProgram(engine::ShaderCache::sharedShaderCache()->programForKey(engine::kShaderPositionColor));
    m_bVertical = vertical;
    return true;
}

void lua_LayerGradientEx::setContentSize(const engine::Size& size, bool resync) {
    // Without the two end pairs the indices below would run outside the array, so a layer not yet
    // initialised just records its size.
    if (m_vertices.size() < 4) {
        engine::LayerColor::setContentSize(size);
        return;
    }
    const float scale = engine::Director::sharedDirector()->getContentScaleFactor();
    // L is the extent along the gradient and A the extent across it.
    const float L = lengthOf(size) * scale, A = (m_bVertical ? size.width : size.height) * scale;
    const std::size_t last = m_vertices.size() - 1;
    if (m_bVertical) {
        m_vertices[1] = engine::Point(A, 0);
        // Vertex 0 stays at the origin and this vertex keeps its zero x, so one coordinate is
        // enough.
        m_vertices[last - 1].y = L;
        m_vertices[last] = engine::Point(A, L);
    } else {
        m_vertices[1] = engine::Point(0, A);
        m_vertices[last - 1].x = L;
        m_vertices[last] = engine::Point(L, A);
    }
    // Has to come before the base call, because the old length is still read from getContentSize
    // there.
    if (m_vertices.size() > 4) SyncColorsWithSize(size, resync);
    engine::LayerColor::setContentSize(size);
}

void lua_LayerGradientEx::SyncColorsWithSize(const engine::Size& size, bool resync) {
    const float scale = engine::Director::sharedDirector()->getContentScaleFactor();
    const float newL = lengthOf(size) * scale, oldL = lengthOf(getContentSize()) * scale;
    const float A = (m_bVertical ? size.width : size.height) * scale;
    // Stops laid before the first size have no length to keep a fraction
    // of: they stay where they are.
    const float ratio = oldL > 0 ? newL / oldL : 1.0f;
    // Skips the first and last pairs: with 8 vertices i takes 2 and 4. Writing i + 2 on the left
    // avoids an unsigned wrap for a short array.
    for (std::size_t i = 2; i + 2 < m_vertices.size(); i += 2) {
        if (resync) {
            // Growing the length from 100 to 200 gives a ratio of 2, so a stop at 30 moves to 60.
            // Without resync the stop stays at 30 and just its extent across is refreshed.
            const float position = along(m_vertices[i]) * ratio;
            (m_bVertical ? m_vertices[i].y : m_vertices[i].x) = position;
            (m_bVertical ? m_vertices[i + 1].y : m_vertices[i + 1].x) = position;
        }
        (m_bVertical ? m_vertices[i + 1].x : m_vertices[i + 1].y) = A;
    }
}

// Inserts before the first pair at or past the target, which keeps the pairs ordered along the
// axis. With ends at 0 and 100 and a content length of 100, fraction 0.3 gives target 30 and goes
// in at vertex 2. A stop at an occupied position goes ahead of the one already there.
int lua_LayerGradientEx::addColorPoint(const engine::Color4B& colour, float fraction) {
    const float target = fraction * lengthOf(getContentSize());
    for (std::size_t i = 0; i < m_vertices.size(); i += 2) {
        if (along(m_vertices[i]) >= target) {
            insertColorPoint(colour, target, static_cast<int>(i));
            return 1;
        }
    }
    return 0;
}

void lua_LayerGradientEx::insertColorPoint(const engine::Color4B& colour, float position, int index) {
    // The index counts vertices, not stops, and is clamped to the array; it must be even, or the
    // insertion would split a pair.
    const std::size_t at =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), m_vertices.size());
    m_vertices.insert(m_vertices.begin() + at, 2, engine::Point());
    m_colors.insert(m_colors.begin() + at, 2, engine::Color4F(colour));
    placePair(static_cast<int>(at), position);
}

void lua_LayerGradientEx::placePair(int index, float position) {
    const engine::Size size = getContentSize();
    if (m_bVertical) {
        m_vertices[index] = engine::Point(0, position);
        m_vertices[index + 1] = engine::Point(size.width, position);
    } else {
        m_vertices[index] = engine::Point(position, 0);
        m_vertices[index + 1] = engine::Point(position, size.height);
    }
}

// Pair 0 is the start stop and the last pair the end stop: neither moves.
bool lua_LayerGradientEx::isInnerStop(int stop) const {
    // With 8 vertices, stops 1 and 2 pass, while stop 3 is the end stop and fails.
    return stop >= 1 && 2 * stop + 2 < static_cast<int>(m_vertices.size());
}

// Pairs are not reordered, so the fraction must stay between those of the neighbouring stops or
// the strip folds back over itself.
void lua_LayerGradientEx::setInnerPointPos(int stop, float fraction) {
    if (isInnerStop(stop)) placePair(2 * stop, fraction * lengthOf(getContentSize()));
}

void lua_LayerGradientEx::setInnerPointColor(int stop, const engine::Color4B& colour) {
    if (!isInnerStop(stop)) return;
    m_colors[2 * stop] = m_colors[2 * stop + 1] = engine::Color4F(colour);
}

void lua_LayerGradientEx::draw() {
    if (m_vertices.empty()) return;
    drawColouredVertices(*this, getBlendFunc(), GL_TRIANGLE_STRIP, m_vertices.data(), m_colors.data(),
                         m_vertices.size());
}

int lua_LayerGradientEx::setIsTouchEnabled(lua_State* L) {
    setIsTouchEnabled(lua_tobooleanEx(L, 1));
    return 0;
}

int lua_LayerGradientEx::setContentSize(lua_State* L) {
    const engine::Size size(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)));
    setContentSize(size, lua_gettop(L) >= 3 ? lua_toboolean(L, 3) != 0 : true);
    return 0;
}

int lua_LayerGradientEx::addColorPoint(lua_State* L) {
    using B = lua_LayerColor;
    const engine::Color4B colour{B::byteArg(L, 1), B::byteArg(L, 2), B::byteArg(L, 3), B::byteArg(L, 4)};
    // A missing or non-numeric fraction reads as 0. The result of the insertion is not passed on
    // to the script.
    addColorPoint(colour, lua_isnumber(L, 5) ? static_cast<float>(lua_tonumber(L, 5)) : 0.0f);
    return 0;
}
