/*
 * Turns one scene element into a node. The loader's entry flattens the child elements into a
 * settings map, drops elements meant for another language and hands the rest to the virtual
 * initNode of the class. The shared steps in initNormalNodeSetting then set geometry, attach the
 * node, register its names and align it, in an order where later steps read what earlier ones
 * stored. The loader carries the state that spans elements: position offset, current module
 * manager, bind table and script state.
 */
#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

#include "src/scene/MiniActions.h"
#include "src/scene/SceneAssert.h"
#include "src/scene/SceneFileLimits.h"
#include "src/scene/ZRNLevelLoader.h"

#include "engine/base/Array.h"
#include "engine/base/PlatformLog.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParallaxNode.h"
#include "src/core/lua/LuaCall.h"
#include "src/ui/ModuleManager.h"
#include "src/ui/lua_StringResource.h"
#include "src/ui/qelScriptRef.h"

#include "engine/base/Log.h"

#include <lua.hpp>

#include <cstring>

namespace {

// A rapidxml tree can also hold text, comment and other node types between elements; these are
// passed over.
bool isElement(const rapidxml::xml_node<>* node) {
    return node && node->type() == rapidxml::node_element;
}

// Null in gives null out, here and in nextElement, so lookups can be chained without a check at
// each step.
rapidxml::xml_node<>* firstElement(rapidxml::xml_node<>* node) {
    rapidxml::xml_node<>* child = node ? node->first_node() : nullptr;
    while (child && !isElement(child))
        child = child->next_sibling();
    return child;
}

rapidxml::xml_node<>* nextElement(rapidxml::xml_node<>* node) {
    rapidxml::xml_node<>* next = node ? node->next_sibling() : nullptr;
    while (next && !isElement(next))
        next = next->next_sibling();
    return next;
}

// The "Sound" setting: its pieces between ";", empty ones dropped.
engine::Array* soundList(const std::string& text) {
    engine::Array* sounds = engine::Array::create();
    std::size_t start = 0;
    // For "a;;b" the pieces start at 0, 2 and 3: "a" is kept, the empty one at 2 is dropped, "b"
    // is kept, and start becomes 5, past the size of 4.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        // Without this, end + 1 would wrap from npos to 0 and the loop would start over.
        if (end == std::string::npos) end = text.size();
        if (end > start) sounds->addObject(engine::String::create(text.substr(start, end - start)));
        start = end + 1;
    }
    return sounds;
}

} // namespace

engine::Node* ZRNLevelLoaderXmlNodeParser::initNode(XmlNode* element, engine::Node* parent,
                                                    ZRNLevelLoader* loader) {
    SceneSettings settings;
    xmlToMap(element, settings);
    // The filter runs before the class's build, so a dropped element creates no node and has no
    // side effects on the parent.
    if (!fixLangBind(loader, settings)) return nullptr;
    engine::Node* node = initNode(element, parent, loader, settings);
    // A grouping class returns the parent itself, whose own sound list must not be replaced by
    // this element's.
    if (node && node != parent && settings.has("Sound"))
        node->setSoundStrArr(soundList(settings.text("Sound")));
    return node;
}

void ZRNLevelLoaderXmlNodeParser::xmlToMap(XmlNode* element, SceneSettings& settings) {
    // The sizes are passed along because rapidxml strings are not necessarily zero-terminated,
    // depending on the parse flags.
    for (XmlNode* child = firstElement(element); child; child = nextElement(child))
        settings.set(std::string(child->name(), child->name_size()),
                     std::string(child->value(), child->value_size()));
}

bool ZRNLevelLoaderXmlNodeParser::fixLangBind(ZRNLevelLoader* loader, const SceneSettings& settings) {
    const std::string& lang = loader->getCurrentLang();
    const std::string& bind = settings.text("LangBind");
    // An element without a language list, or a loader without a current language, filters nothing.
    if (lang.empty() || bind.empty()) return true;
    const std::string list = bind.substr(0, scene_limits::kMaxLangBind);
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        // A piece must equal the language exactly, with no trimming of spaces. For "en,de" and the
        // language "de", the piece at 0 fails and the one at 3, of length 2, matches.
        if (end > start && list.compare(start, end - start, lang) == 0) return true;
        start = end + 1;
    }
    return false;
}

void ZRNLevelLoaderXmlNodeParser::initMiniAction(engine::Node* node, ZRNLevelLoader*,
                                                 const SceneSettings& properties) {
    mini_actions::run(node, properties.text("create"), properties.boolean("ActionRepeatForever"));
}

std::string ZRNLevelLoaderXmlNodeParser::checkResourceString(const std::string& value) {
    // The size test keeps a lone "#" as plain text; "#title" looks up the key "title".
    if (value.size() >= 2 && value[0] == '#' && value[1] != '#')
        return lua_StringResource::share()->get(value.c_str() + 1);
    return value;
}

std::string ZRNLevelLoaderXmlNodeParser::resourceFile(ZRNLevelLoader* loader, const std::string& name) {
    const std::string path = loader->qelGetResTruePath(name);
    // An empty path is handed back before the file lookup, so the caller can still tell that there
    // is no file.
    if (path.empty()) return path;
    return engine::FileUtils::sharedFileUtils()->fullPathForFilename(ZRNLevelLoader::fixPath(path));
}

void ZRNLevelLoaderXmlNodeParser::initCustomProperties(engine::Node* node, XmlNode* element) {
    // Without a collection, firstElement receives null and the loop body does not run.
    XmlNode* collection = element->first_node("CustomPropertyCollection");
    for (XmlNode* entry = firstElement(collection); entry; entry = nextElement(entry)) {
        // Key and value are found by position, as the first and second child element of the entry;
        // their element names are not looked at.
        XmlNode* key = firstElement(entry);
        XmlNode* value = nextElement(key);
        if (!key || !value) {
            SCENE_PARSER_ASSERT(false, "custom property without key or value");
            // An incomplete entry is skipped and the following ones are still applied.
            continue;
        }
        node->setCustomProperty(std::string(key->value(), key->value_size()),
                                std::string(value->value(), value->value_size()));
    }
}

void ZRNLevelLoaderXmlNodeParser::initNormalNodeSetting(engine::Node* node, XmlNode* element,
                                                        engine::Node* parent, ZRNLevelLoader* loader,
                                                        const SceneSettings& settings) {
    initCustomProperties(node, element);
    node->setAnchorPoint(settings.point("anchorPoint"));
    // The loader's offset shifts the position written in the file: (100, 50) with an offset of
    // (10, -5) is placed at (110, 45).
    const engine::Point position = settings.point("position");
    const engine::Point& offset = loader->getPositionOffset();
    node->setPosition(engine::Point(position.x + offset.x, position.y + offset.y));
    // With this flag the window size replaces the file's contentSize, which is then not read.
    if (settings.boolean("IsFixScreenSize"))
        node->setContentSize(engine::Director::sharedDirector()->getWinSize());
    else
        node->setContentSize(settings.size("contentSize"));
    node->setVisible(settings.boolean("visible"));
    node->setRotation(settings.number("rotation"));
    node->setTag(settings.integer("tag"));
    node->setGUID(settings.text("GUID"));
    node->setScaleX(settings.number("scaleX"));
    node->setScaleY(settings.number("scaleY"));
    node->setSkewX(settings.number("skewX"));
    node->setSkewY(settings.number("skewY"));
    const int zOrder = settings.integer("zOrder");
    if (settings.has("stringTag")) node->setStringTag(settings.text("stringTag"));
    // A setting that is present but empty takes the loader's callback object name; an absent one
    // leaves the node's name untouched.
    if (settings.has("strCallbackLuaObjectName")) {
        const std::string& name = settings.text("strCallbackLuaObjectName");
        node->setCallbackLuaObjectName(name.empty() ? loader->getCallbackObjectName() : name);
    }
    node->setLuaTouchNameString(settings.text("strLuaTouchName"));
    // The position must be set by now, because a parallax parent takes it as an argument when the
    // child is added.
    addToParent(node, parent, settings, zOrder);
    // The first node to arrive while the loader has no manager creates one, placed under the
    // parent or, for a root, under the node itself. Later nodes find it in the loader. This has to
    // precede the lookup below, or that first node would get a null manager.
    if (!loader->getCurModuleManager()) {
        ModuleManager* manager = ModuleManager::node();
        (parent ? parent : node)->addChild(manager);
        loader->setCurModuleManager(manager);
    }
    if (settings.hasText("luaName")) {
        setLuaGlobalVariable(loader, node, settings.text("luaName"));
        node->setLuaName(settings.text("luaName"));
    }
    ModuleManager* manager = loader->getCurModuleManager();
    if (settings.hasText("Name")) {
        loader->addNamedNode(settings.text("Name"), node);
        if (manager) manager->add(settings.text("Name"), node);
    }
    // Nodes without a "Name" get the manager as well, although they are not registered in it.
    node->setModuleManager(manager);
    // Alignment comes last since it reads the anchor, scale and content size set above and may
    // overwrite the position.
    calculateAlign(node, parent, settings);
}

void ZRNLevelLoaderXmlNodeParser::addToParent(engine::Node* node, engine::Node* parent,
                                              const SceneSettings& settings, int zOrder) {
    if (!parent) return;
    // A parallax parent needs the scroll ratio and the position at the time of adding, so the
    // plain addChild below does not serve it.
    if (auto* parallax = dynamic_cast<engine::ParallaxNode*>(parent)) {
        const engine::Point ratio(settings.number("ParallaxRatioX"), settings.number("ParallaxRatioY"));
        node->setParallaxRatio(ratio);
        parallax->addChild(node, zOrder, ratio, node->getPosition());
        return;
    }
    parent->addChild(node, zOrder);
}

void ZRNLevelLoaderXmlNodeParser::calculateAlign(engine::Node* node, engine::Node* parent,
                                                 const SceneSettings& settings) {
    // A root has no parent size to align to and keeps its position.
    if (!parent) return;
    const engine::Size& p = parent->getContentSize();
    const engine::Size& s = node->getContentSize();
    const engine::Point& a = node->getAnchorPointInPoints();
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    engine::Point position = node->getPosition();
    switch (settings.integer("Horizontal")) {
    case 1:
        // a.x * sx is the distance from the scaled left edge to the anchor. With PadLeft 10,
        // anchor 50 and scale 0.5, x is 35 and the left edge lies at 10.
        position.x = settings.integer("PadLeft") + a.x * sx;
        break;
    case 2:
        // With a parent 400 wide, a node 100 wide, anchor 50 and no offset, x is 150 + 50 = 200,
        // the middle of the parent.
        position.x = (p.width - s.width) * 0.5f + a.x + settings.integer("OffsetX");
        break;
    case 3:
        // The bracket is the distance from the anchor to the scaled right edge. With widths 400
        // and 100, anchor 50, scale 0.5 and PadRight 10, x is 400 - 25 - 10 = 365 and the right
        // edge lies at 390.
        position.x = p.width - (s.width * sx - a.x * sx) - settings.integer("PadRight");
        break;
    default:
        break;
    }
    // The y axis points up, so the top case measures from the parent's height and the bottom case
    // from zero. With heights 300 and 40, anchor 20, scale 2 and PadTop 10, y is 300 - 40 - 10 =
    // 250 and the top edge lies at 290.
    switch (settings.integer("Vertical")) {
    case 1:
        position.y = p.height - (s.height * sy - a.y * sy) - settings.integer("PadTop");
        break;
    case 2:
        position.y = settings.integer("OffsetY") + (p.height - s.height) * 0.5f + a.y;
        break;
    case 3:
        position.y = settings.integer("PadBottom") + a.y * sy;
        break;
    default:
        break;
    }
    // An axis whose setting matches no case keeps the coordinate it had.
    node->setPosition(position);
}

// The debug table and the script classes the system registered (each has
// its metatable in the registry under its name) are not for scene files to
// replace.
bool ZRNLevelLoaderXmlNodeParser::isSystemGlobal(lua_State* L, const std::string& name) {
    if (name == "KDebug") return true;
    // This pushes exactly one value, nil for an unknown name, so the single pop below balances
    // both outcomes.
    luaL_getmetatable(L, name.c_str());
    const bool registered = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return registered;
}

void ZRNLevelLoaderXmlNodeParser::setLuaGlobalVariable(ZRNLevelLoader* loader, engine::Node* node,
                                                       const std::string& name) {
    lua_State* L = loader->getScriptState();
    if (!L) return;
    const int top = lua_gettop(L);
    if (const qelScriptRef* table = loader->GetLuaTableRefIndex()) {
        // A bind table that can no longer be fetched ends the binding with an error entry; it does
        // not fall back to the globals.
        if (!table->push() || lua_type(L, -1) != LUA_TTABLE) {
            lua_settop(L, top);
            engine::PlatformLog::printf(engine::PlatformLog::Error, "qel", "%s function:%s line:%d",
                                        kParserSource, __func__, __LINE__);
            return;
        }
    } else {
        // Without a bind table the name lands among the script globals, so it is first checked
        // against the system's names.
        if (isSystemGlobal(L, name)) {
            engine::log("scene file: the luaName %s is a global of the system; the node is not bound",
                        name.c_str());
            return;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    }
    setNodeToLuaTable(L, lua_gettop(L), node, name);
    lua_settop(L, top);
}

namespace {
// Runs as a Lua function with table, key and value in slots 1 to 3; lua_settable takes the upper
// two and may call a metamethod.
int setTableField(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}
} // namespace

// table[name] = the node's script object, inside a protected call: a
// script table may have a __newindex that raises (a strict global table).
void ZRNLevelLoaderXmlNodeParser::setNodeToLuaTable(lua_State* L, int table, engine::Node* node,
                                                    const std::string& name) {
    const int top = lua_gettop(L);
    lua_pushcfunction(L, setTableField);
    // The index must be absolute, as the function just pushed would shift a relative one.
    lua_pushvalue(L, table);
    lua_pushstring(L, name.c_str());
    // With top at 5, the function sits at 6, the table at 7, the name at 8 and the value belongs
    // at 9. The two lines after pushMeToLua enforce this: a push that left nothing becomes nil,
    // and surplus values are cut off, so the call gets its three arguments.
    const int valueSlot = lua_gettop(L) + 1;
    node->pushMeToLua(L);
    if (lua_gettop(L) < valueSlot) lua_pushnil(L);
    lua_settop(L, valueSlot);
    // On failure the stack is cut back to its height at entry, which also discards an error value.
    if (klua_callk(L, 3, 0) != 0) lua_settop(L, top);
}
