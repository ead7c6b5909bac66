// The loader's operations on the older item format and its lookups.
#include "src/scene/ZRNLevelLoader.h"

#include "src/scene/ActionParserManager.h"
#include "src/scene/MiniActions.h"
#include "src/scene/SceneAssert.h"
#include "src/scene/SceneFileLimits.h"
#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/sprite/Texture2D.h"
#include "src/ui/lua_Layer.h"
#include "src/ui/lua_ParticleSystemQuad.h"
#include "src/ui/lua_Sprite.h"
#include "src/ui/lua_SpriteBatchNode.h"

#include <lua.hpp>

#include <cmath>
#include <cstring>

namespace {

using Map = ZRNFormatConver::Map;

// Editor points to the sprite's own space.
std::vector<engine::Point> editorPoints(const std::vector<std::string>& texts, const engine::Point& anchor,
                                        const engine::Size& size) {
    std::vector<engine::Point> points;
    for (const std::string& text : texts) {
        const engine::Point p = engine::pointFromString(text);
        // Editor points are measured from the middle of the sprite with y pointing down; the
        // result has y pointing up and is shifted by the anchor. With size 100 x 60 and anchor (0,
        // 0), the point (10, 20) becomes (10 + 50, 30 - 20) = (60, 10). With a centred anchor only
        // the sign of y changes.
        points.emplace_back(p.x + (0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height - p.y);
    }
    return points;
}

ZRNLevelItemInfo infoOf(ZRNLevelLoader* loader, rapidxml::xml_node<>* element) {
    ZRNLevelItemInfo info;
    loader->xmlElementToItemInfo(element, info);
    return info;
}

} // namespace

void ZRNLevelLoader::initSprite(XmlNode* element, engine::Node* parent) {
    initSprite(element, parent, 0);
}

void ZRNLevelLoader::initSprite(XmlNode* element, engine::Node* parent, int depth) {
    if (!element) return;
    // Each level of items is one more recursive call, so the depth is bounded here. Only the items
    // below the limit are given up; those already built stay in the tree.
    if (depth >= engine::limits::kMaxNesting) {
        engine::log("refused older scene items nested deeper than %d levels", engine::limits::kMaxNesting);
        return;
    }
    std::vector<XmlNode*> children;
    for (XmlNode* child = element->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element) children.push_back(child);
    // Going backwards means the first item in the file is added to the parent last.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        XmlNode* child = *it;
        const char* name = child->name();
        engine::Node* node = nullptr;
        if (std::strcmp(name, "SpriteItem") == 0)
            node = initSpriteItem(child, parent);
        else if (std::strcmp(name, "ParticleSystemQuad") == 0)
            node = initParticleSystemQuadItem(child, parent);
        else if (std::strcmp(name, "GroupItem") == 0)
            node = initGroup(child, parent);
        else if (std::strcmp(name, "BatchItem") == 0)
            node = initBatchItem(child, parent);
        else if (std::strcmp(name, "LayerItem") == 0)
            node = initLayerItem(child, parent);
        // A built item becomes the parent of its own child items. A group has no node of its own:
        // initGroup answers the parent, so the group's items land directly in it. An unknown
        // element, or an item that could not be built, gives null and its whole subtree is
        // skipped.
        if (node) initSprite(child, node, depth + 1);
    }
}

engine::Node* ZRNLevelLoader::initSpriteItem(XmlNode* element, engine::Node* parent) {
    return initSpriteItem(infoOf(this, element), parent);
}

// A subclass may supply another kind of sprite here, but initSpriteItem needs it to be a
// lua_Sprite and gives the item up otherwise.
engine::Node* ZRNLevelLoader::createSprite(const ZRNLevelItemInfo&) {
    auto* sprite = new lua_Sprite();
    sprite->autorelease();
    sprite->init();
    return sprite;
}

// The editor turns an item about the middle of its box, while the sprite turns about its anchor,
// so the anchor's position after the turn has to be worked out. Despite the local name, "GameCoo"
// is used as the anchor's position at angle zero.
void ZRNLevelLoader::placeLegacySprite(lua_Sprite* sprite, const ZRNLevelItemInfo& info) {
    const Map& map = info.dictionary;
    const engine::Size size = engine::sizeFromString(getValueFromMap(map, "_Size", ""));
    const engine::Point anchor = getValueFromMap(map, "AnchorPoint", engine::Point(0.5f, 0.5f));
    const float angle = getValueFromMap(map, "Angle", 0.0f);
    const engine::Point scale(getValueFromMap(map, "ScaleX", 1.0f), getValueFromMap(map, "ScaleY", 1.0f));
    const engine::Point centre = getValueFromMap(map, "GameCoo", engine::Point());
    const float w = size.width * scale.x;
    const float h = size.height * scale.y;
    // This is the middle of the unturned box, and v below leads from it to the anchor. With size
    // 100 x 40, scale 1, anchor (0, 0) and "GameCoo" (10, 10), start is (60, 30) and v is (-50,
    // -20). A centred anchor makes v zero, and the position is then "GameCoo" at any angle.
    const engine::Point start(centre.x + (0.5f - anchor.x) * w, centre.y + (0.5f - anchor.y) * h);
    const engine::Point v((anchor.x - 0.5f) * w, (anchor.y - 0.5f) * h);
    // Degrees become radians, negated so that a positive angle turns clockwise with y pointing up.
    // In the example above, 90 degrees turns v into (-20, 50) and puts the anchor at (40, 80).
    const float radians = -angle * 0.017453292f;
    const engine::Point turned(v.x * std::cos(radians) - v.y * std::sin(radians),
                               v.x * std::sin(radians) + v.y * std::cos(radians));
    sprite->setAnchorPoint(anchor);
    sprite->setScaleX(scale.x);
    sprite->setScaleY(scale.y);
    sprite->setRotation(angle);
    // The convert ratio is applied last, to the finished position only, so the turn itself is
    // computed in editor units.
    sprite->setPosition(
        engine::Point((start.x + turned.x) * m_ptConvertRatio.x, (start.y + turned.y) * m_ptConvertRatio.y));
}

// Builds one sprite from its item: picture and border first, then placement, outline or plain
// size, appearance, parent, action script and script global. Null is answered only when
// createSprite gives no lua_Sprite; a missing parent merely leaves the sprite unattached.
engine::Node* ZRNLevelLoader::initSpriteItem(const ZRNLevelItemInfo& info, engine::Node* parent) {
    auto* sprite = dynamic_cast<lua_Sprite*>(createSprite(info));
    if (!sprite) return nullptr;
    const Map& map = info.dictionary;
    const std::string uniqueName = getValueFromMap(map, "UniqueName", "");
    addNamedNode(uniqueName, sprite);
    const bool fill = getValueFromMap(map, "IsFillTexture", false);
    const bool border = getValueFromMap(map, "IsFillBorder", false);
    const int mode = fill && border ? lua_Sprite::kFillAndBorder
                     : fill         ? lua_Sprite::kFill
                     : border       ? lua_Sprite::kBorder
                                    : lua_Sprite::kPlain;
    const std::string frame = getValueFromMap(map, "SpriteSceneName", "");
    if (!frame.empty()) sprite->initWithSpriteFrame(frame);
    const std::string borderFrame = getValueFromMap(map, "BoarderSpriteSceneName", "");
    if (!borderFrame.empty()) sprite->setBorderTexture(borderFrame);
    sprite->setPolygonMode(mode);
    // Has to come before the outlines are built, because they are converted against the anchor
    // that is set here.
    placeLegacySprite(sprite, info);
    const engine::Size size = engine::sizeFromString(getValueFromMap(map, "_Size", ""));
    if (mode != lua_Sprite::kPlain) {
        const engine::Point anchor = sprite->getAnchorPoint();
        // There is exactly one outer outline, even if the item lists no edge points, and at most
        // one inner one.
        std::vector<lua_Sprite::Polygon> outlines{editorPoints(info.edgePoints, anchor, size)};
        std::vector<lua_Sprite::Polygon> inner;
        if (!info.innerEdgePoints.empty()) inner.push_back(editorPoints(info.innerEdgePoints, anchor, size));
        sprite->setPoints(outlines, inner, engine::Point(0.5f, 0.5f));
    } else {
        sprite->setContentSize(
            engine::Size(size.width * m_ptConvertRatio.x, size.height * m_ptConvertRatio.y));
        if (!frame.empty()) sprite->initWithSpriteFrame(frame);
        placeLegacySprite(sprite, info);
    }
    sprite->setFlipX(getValueFromMap(map, "setFlipX", false));
    sprite->setFlipY(getValueFromMap(map, "setFlipY", false));
    // The item stores opacity as a fraction, fully opaque when absent: 0.5 gives 127.5, which
    // toByte then turns into a byte.
    const float opacity = getValueFromMap(map, "Opacity", 1.0f) * 255.0f;
    sprite->setOpacity(SceneSettings::toByte(opacity));
    // The smoothing mode belongs to the texture, not to the sprite, so it also affects other
    // sprites that draw from the same texture object. The last item built decides.
    if (engine::Texture2D* texture = sprite->getTexture()) {
        if (getValueFromMap(map, "setAntiAlias", true))
            texture->setAntiAliasTexParameters();
        else
            texture->setAliasTexParameters();
    }
    sprite->setColor(getValueFromMap(map, "_Color", engine::kWhite3B));
    sprite->setTag(getValueFromMap(map, "Tag", 0));
    if (parent) parent->addChild(sprite, getValueFromMap(map, "ZOrder", 0));
    // Started only now, so that the script acts on a sprite that is already placed, coloured and
    // in its parent.
    initMiniAction(sprite, info);
    if (!uniqueName.empty()) {
        sprite->setLuaName(uniqueName);
        // Named sprites also become script globals when a script state is set. lua_setglobal takes
        // the pushed value off the stack again, and a later sprite of the same name replaces the
        // global.
        if (lua_State* L = m_pScriptState) {
            sprite->pushMeToLua(L);
            lua_setglobal(L, uniqueName.c_str());
        }
    }
    return sprite;
}

// Only the name is taken from the item; position, angle and order are left as the new layer has
// them. Its child items are added by initSprite, which gets the layer back as their parent.
engine::Node* ZRNLevelLoader::initLayerItem(XmlNode* element, engine::Node* parent) {
    const ZRNLevelItemInfo info = infoOf(this, element);
    auto* layer = new lua_Layer();
    layer->autorelease();
    layer->init();
    if (parent) parent->addChild(layer);
    addNamedNode(getValueFromMap(info.dictionary, "UniqueName", ""), layer);
    return layer;
}

engine::Node* ZRNLevelLoader::initBatchItem(XmlNode* element, engine::Node* parent) {
    const ZRNLevelItemInfo info = infoOf(this, element);
    auto* batch = new lua_SpriteBatchNode();
    batch->autorelease();
    // The item names the sheet without its extension: "icons" is read as "icons.png" in the
    // resource folder.
    batch->initWithFile(getResourcePath() + getValueFromMap(info.dictionary, "SpriteListName", "") + ".png",
                        29);
    if (parent) parent->addChild(batch);
    addNamedNode(getValueFromMap(info.dictionary, "UniqueName", ""), batch);
    return batch;
}

engine::Node* ZRNLevelLoader::initParticleSystemQuadItem(XmlNode* element, engine::Node* parent) {
    const ZRNLevelItemInfo info = infoOf(this, element);
    // The particle file's name is in the item's custom map, whereas the placement values below
    // come from its dictionary.
    lua_ParticleSystemQuad* particles = lua_ParticleSystemQuad::particleWithFile(
        getResourcePath() + getValueFromMap(info.customMap, "PListFile", ""));
    if (!particles) return nullptr;
    const engine::Point centre = getValueFromMap(info.dictionary, "GameCoo", engine::Point());
    // "GameCoo" is only scaled by the convert ratio here, without the anchor correction that
    // placeLegacySprite makes for sprites.
    particles->setPosition(engine::Point(centre.x * m_ptConvertRatio.x, centre.y * m_ptConvertRatio.y));
    particles->setRotation(getValueFromMap(info.dictionary, "Angle", 0.0f));
    particles->setTag(getValueFromMap(info.dictionary, "Tag", 0));
    if (parent) parent->addChild(particles, getValueFromMap(info.dictionary, "ZOrder", 0));
    addNamedNode(getValueFromMap(info.dictionary, "UniqueName", ""), particles);
    return particles;
}

void ZRNLevelLoader::initMiniAction(engine::Node* node, const ZRNLevelItemInfo& info) {
    mini_actions::run(node, getValueFromMap(info.dictionary, "create", ""),
                      getValueFromMap(info.dictionary, "ActionRepeatForever", false));
}

// --- lookups ---

ZRNLevelLoaderXmlNodeParser* ZRNLevelLoader::removeXmlParse(const std::string& className, bool remove) {
    // The parser leaves the registry before anything else happens to it, so the registry never
    // holds a deleted one.
    ZRNLevelLoaderXmlNodeParser* parser = releaseXmlParse(className);
    if (remove) {
        delete parser;
        return nullptr;
    }
    return parser;
}

engine::Size ZRNLevelLoader::GetLevelEditorWinSize() const {
    return engine::sizeFromString(m_levelItemInfo.value("ScreenSize"));
}

// Pieces are appended to out with their braces kept: "a,{1,2},b" gives "a", "{1,2}" and "b". Empty
// pieces count, so an empty text yields one empty string.
void ZRNLevelLoader::spliteParams(const std::string& text, std::vector<std::string>& out) {
    int depth = 0;
    std::size_t start = 0;
    // The loop runs one step past the end and sees a comma there, so the last piece is cut by the
    // same code as the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (c == '{') ++depth;
        if (c == '}') --depth;
        if (c != ',') continue;
        // A comma at any depth other than zero belongs to the piece. If the depth is still not
        // zero at the end, the last piece is dropped but earlier ones stay in out: "a,{b" leaves
        // just "a".
        if (depth != 0) {
            if (i == text.size()) {
                SCENE_LOADER_ASSERT(false, "spliteParams: the braces do not close");
                return;
            }
            continue;
        }
        // Pieces longer than the limit are cut to it; the rest of such a piece is skipped, not
        // carried into the next one.
        out.push_back(text.substr(start, std::min(i - start, scene_limits::kMaxResourceName)));
        start = i + 1;
    }
}

// The pieces are pointers into the caller's text, so it must outlive them and not be changed
// meanwhile. With the separators ",;" the text "a,,b;" gives "a" and "b".
void ZRNLevelLoader::spliteString(char* text, const char* separators, std::vector<char*>& out) {
    if (!text || !separators) return;
    char* piece = nullptr;
    for (char* c = text; *c; ++c) {
        // Every separator becomes a zero, which ends the piece before it. Since piece is null
        // after a separator, a run of them adds nothing.
        if (std::strchr(separators, *c)) {
            *c = '\0';
            if (piece) out.push_back(piece);
            piece = nullptr;
        } else if (!piece) {
            piece = c;
        }
    }
    // The last piece has no separator after it and ends at the text's own terminator.
    if (piece) out.push_back(piece);
}

// initAction switches on these numbers. A frame without a "repeatType" element passes empty text
// and so counts as an ordinary frame.
int ZRNLevelLoader::stringToRepeatType(const std::string& text) {
    if (text == "emStart") return 1;
    if (text == "emEnd") return 2;
    return 0;
}
