/*
 * Shows one tile layer and answers questions about its cells. create fills the node from the
 * parsed map; the first draw groups the cells by tile set into one atlas of quads per usable set,
 * and later draws reuse these. Ids run row by row from the top left while node positions grow
 * upwards, so positionAt flips the row. Batches hold pointers into m_tilesets, which therefore
 * must not change once they are built. Opacity and ids are baked into the quads at that time too.
 */
#include "engine/tilemap/TiledLayer.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureAtlas.h"
#include "engine/sprite/TextureCache.h"
#include "engine/tilemap/TiledObjectGroup.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

TiledLayer::TiledLayer() : m_pProperties(new Dictionary()) {}

// Gives back the references taken by buildBatches and the dictionary made in the constructor.
TiledLayer::~TiledLayer() {
    for (Batch& batch : m_batches)
        if (batch.atlas) batch.atlas->release();
    m_pProperties->release();
}

TiledLayer* TiledLayer::create(const TiledLayerInfo& layer, const TiledMapInfo& map) {
    auto* node = new TiledLayer();
    node->init();
    node->m_info = layer;
    node->m_tilesets = map.tilesets;
    node->m_mapTileSize = map.tileSize;
    for (const auto& [key, value] : layer.properties)
        node->m_pProperties->setObject(String::create(value), key);
    // Searches the ids and tile sets stored above, so it must follow them.
    node->logUnknownTiles();
    node->setVisible(layer.visible);
    // The file's offset grows downwards and the node's position upwards, hence the minus sign.
    node->setPosition(Point(layer.offset.x, -layer.offset.y));
    node->setContentSize(
        Size(layer.layerSize.width * map.tileSize.width, layer.layerSize.height * map.tileSize.height));
    // The caller gets no reference of its own and must retain the node or add it to a parent to
    // keep it.
    node->autorelease();
    return node;
}

// Null when the name is unknown or its value is not a String.
const String* TiledLayer::propertyNamed(const std::string& name) const {
    return dynamic_cast<const String*>(m_pProperties->objectForKey(name));
}

// Rounds down with floor because a plain cast would turn -0.5 into 0 and accept a point outside.
// In a layer 10 wide, (2.7, 1.2) gives 1 * 10 + 2 = 12. index is meaningful only when the answer
// is true.
bool TiledLayer::indexOf(const Point& tile, std::size_t& index) const {
    const int col = static_cast<int>(std::floor(tile.x));
    const int row = static_cast<int>(std::floor(tile.y));
    const int w = static_cast<int>(m_info.layerSize.width);
    const int h = static_cast<int>(m_info.layerSize.height);
    if (col < 0 || row < 0 || col >= w || row >= h) return false;
    index = static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col);
    return index < m_info.gids.size();
}

// Zero stands both for an empty cell and for a point outside the layer.
uint32_t TiledLayer::tileGIDAtWithFlags(const Point& tile) const {
    std::size_t index = 0;
    return indexOf(tile, index) ? m_info.gids[index] : 0;
}

uint32_t TiledLayer::tileGIDAt(const Point& tile) const {
    return tileGIDAtWithFlags(tile) & kTileGidMask;
}

// Gives the cell's lower left corner: with 10 rows of height 16, row 0 lies at 9 * 16 = 144 and
// row 9 at 0.
Point TiledLayer::positionAt(const Point& tile) const {
    return Point(tile.x * m_mapTileSize.width, (m_info.layerSize.height - tile.y - 1) * m_mapTileSize.height);
}

// Cells whose id lies past every tile set stay empty; the layer says so once.
void TiledLayer::logUnknownTiles() const {
    std::size_t unknown = 0;
    uint32_t first = 0;
    for (uint32_t gid : m_info.gids) {
        if ((gid & kTileGidMask) == 0 || findTilesetForGID(m_tilesets, gid)) continue;
        if (unknown++ == 0) first = gid & kTileGidMask;
    }
    if (unknown > 0)
        log("TiledLayer %s: %zu cells name tiles no tile set holds (first id %u); they stay empty",
            m_info.name.c_str(), unknown, first);
}

std::size_t TiledLayer::drawnTileCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_info.gids.begin(), m_info.gids.end(),
                      [this](uint32_t gid) { return findTilesetForGID(m_tilesets, gid) != nullptr; }));
}

V3F_C4B_T2F_Quad TiledLayer::quadFor(std::size_t index, uint32_t gid, const TiledTilesetInfo& set,
                                     const Texture2D& texture) const {
    const float texW = static_cast<float>(texture.getPixelsWide());
    const float texH = static_cast<float>(texture.getPixelsHigh());
    const int w = static_cast<int>(m_info.layerSize.width);
    // Undoes the row-by-row index: in a layer 10 wide, 23 is column 3 of row 2.
    const Point tile(static_cast<float>(static_cast<int>(index) % w),
                     static_cast<float>(static_cast<int>(index) / w));
    const Point pos = positionAt(tile);
    const Rect rect = set.rectForGID(gid);
    // Texture coordinates count from the picture's top, so top is the smaller value and goes to
    // the upper corners below.
    float left = rect.origin.x / texW, right = (rect.origin.x + rect.size.width) / texW;
    float top = rect.origin.y / texH, bottom = (rect.origin.y + rect.size.height) / texH;
    V3F_C4B_T2F_Quad quad;
    // Tiles taller than the map's cells grow upwards from the cell.
    const float x0 = pos.x, x1 = pos.x + rect.size.width;
    const float y0 = pos.y, y1 = pos.y + rect.size.height;
    quad.bl.vertices = {x0, y0, 0};
    quad.br.vertices = {x1, y0, 0};
    quad.tl.vertices = {x0, y1, 0};
    quad.tr.vertices = {x1, y1, 0};
    // Flips exchange texture coordinates only; the vertices stay, so the tile covers the same
    // rectangle.
    Tex2F bl{left, bottom}, br{right, bottom}, tl{left, top}, tr{right, top};
    if (gid & kTileFlippedDiagonally) std::swap(br, tl);
    if (gid & kTileFlippedHorizontally) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (gid & kTileFlippedVertically) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    quad.bl.texCoords = bl;
    quad.br.texCoords = br;
    quad.tl.texCoords = tl;
    quad.tr.texCoords = tr;
    // With premultiplied textures the colour must fade along with alpha: opacity 0.5 gives 127 in
    // all four channels, otherwise 255, 255, 255, 127. Clamping keeps the cast within a byte.
    const auto alpha = static_cast<unsigned char>(std::clamp(m_info.opacity, 0.0f, 1.0f) * 255.0f);
    const unsigned char tint = texture.hasPremultipliedAlpha() ? alpha : 255;
    const Color4B colour{tint, tint, tint, alpha};
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = colour;
    return quad;
}

void TiledLayer::buildBatches() {
    // Set before the work so that a missing picture is tried and logged once, not on each draw.
    m_bBuilt = true;
    for (const TiledTilesetInfo& set : m_tilesets) {
        std::vector<std::size_t> indices;
        // The search answers with an element of m_tilesets, so comparing addresses puts a cell
        // into at most one batch, and cells no set holds into none.
        for (std::size_t i = 0; i < m_info.gids.size(); ++i)
            if (findTilesetForGID(m_tilesets, m_info.gids[i]) == &set) indices.push_back(i);
        if (indices.empty()) continue;
        Texture2D* texture = TextureCache::sharedTextureCache()->addImage(set.imageSource);
        if (!texture) {
            log("TiledLayer %s: no picture %s", m_info.name.c_str(), set.imageSource.c_str());
            continue;
        }
        TextureAtlas* atlas = TextureAtlas::create(texture, indices.size());
        if (!atlas) continue;
        // The batch keeps its own reference, released in the destructor.
        atlas->retain();
        for (std::size_t n = 0; n < indices.size(); ++n)
            atlas->insertQuad(quadFor(indices[n], m_info.gids[indices[n]], set, *texture), n);
        m_batches.push_back({&set, atlas});
    }
}

void TiledLayer::draw() {
    if (!m_bBuilt) buildBatches();
    if (m_batches.empty()) return;
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionTextureColor);
    if (!program) return;
    NodeDraw::useProgram(program);
    // Drawn in tile set order, so where tall tiles overlap, those of a later set cover those of an
    // earlier one. Blending is chosen per batch because each texture may or may not be
    // premultiplied, matching the tint chosen in quadFor.
    for (const Batch& batch : m_batches) {
        const BlendFunc blend = batch.atlas->getTexture()->hasPremultipliedAlpha()
                                    ? kBlendAlphaPremultiplied
                                    : kBlendAlphaNonPremultiplied;
        GLState::blendFunc(blend.src, blend.dst);
        batch.atlas->drawQuads();
    }
}

} // namespace engine
