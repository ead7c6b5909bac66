/*
 * Builds a node tree from a parsed scene XML document, one element per step. qelAddToNodeInit
 * queues the children of "SpriteItems"; each qelAddToNode call then takes one entry off the queue,
 * lets the parser registered for its class make the node, and queues that node's children behind
 * what is still waiting. The parsers sit in one registry shared by all loaders. Resource paths
 * come from the level information, so initLevelInfo has to run before they are asked for. Queue
 * entries point into the document, which must therefore outlive the build.
 */
#include "src/scene/ZRNLevelLoader.h"

#include "src/scene/ActionParserManager.h"
#include "src/scene/EngineXmlParsers.h"
#include "src/scene/SceneAssert.h"
#include "src/scene/SceneFileLimits.h"
#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"
#include "src/scene/qelDwqMgrPool.h"

#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/util/qelUtil.h"
#include "src/ui/ModuleManager.h"

#include <lua.hpp>

namespace {

using Registry = std::map<std::string, std::unique_ptr<ZRNLevelLoaderXmlNodeParser>>;

Registry& registry() {
    static Registry parsers;
    return parsers;
}

bool isElement(const rapidxml::xml_node<>* node) {
    return node && node->type() == rapidxml::node_element;
}

std::string textOf(const rapidxml::xml_node<>* node) {
    return node ? std::string(node->value(), node->value_size()) : std::string();
}

// The class name of a node element: its "CustomClass" text when not
// empty, else the element's own name.
std::string classNameOf(rapidxml::xml_node<>* element) {
    const std::string custom = textOf(element->first_node("CustomClass"));
    return custom.empty() ? std::string(element->name(), element->name_size()) : custom;
}

} // namespace

bool ZRNLevelLoader::m_bHasInitXmlParse = false;
std::set<std::string> ZRNLevelLoader::m_setAnimationLoaded;

ZRNLevelLoader::ZRNLevelLoader() {
    // The flag is static, so the engine's parsers are registered once and not again by each
    // loader.
    if (!m_bHasInitXmlParse) fillRegistry();
}

ZRNLevelLoader::~ZRNLevelLoader() = default;

void ZRNLevelLoader::fillRegistry() {
    registerEngineXmlParsers();
    m_bHasInitXmlParse = true;
}

void ZRNLevelLoader::addToModule(engine::Node* node) {
    // The flag is up only while addToNode runs, so the code it calls can tell a module build from
    // a plain one.
    m_bInModule = true;
    addToNode(node);
    m_bInModule = false;
}

// --- registry ---

void ZRNLevelLoader::addXmlParse(ZRNLevelLoaderXmlNodeParser* parser) {
    if (!parser) return;
    // The registry takes ownership, and a second parser of the same name destroys and replaces the
    // first.
    registry()[parser->getName()].reset(parser);
}

ZRNLevelLoaderXmlNodeParser* ZRNLevelLoader::findXmlParse(const std::string& className) {
    const auto found = registry().find(className);
    return found == registry().end() ? nullptr : found->second.get();
}

ZRNLevelLoaderXmlNodeParser* ZRNLevelLoader::releaseXmlParse(const std::string& className) {
    const auto found = registry().find(className);
    if (found == registry().end()) return nullptr;
    // Release comes before erase, which would otherwise destroy the parser; the caller now owns
    // it.
    ZRNLevelLoaderXmlNodeParser* parser = found->second.release();
    registry().erase(found);
    return parser;
}

std::vector<std::string> ZRNLevelLoader::registeredClassNames() {
    std::vector<std::string> names;
    for (const auto& entry : registry())
        names.push_back(entry.first);
    return names;
}

void ZRNLevelLoader::purge() {
    registry().clear();
    ActionParserManager::purge();
}

// --- the document ---

ZRNLevelLoader::XmlNode* ZRNLevelLoader::root() const {
    if (!m_bHasDocument) return nullptr;
    // A declaration or comment may stand before the root element, so other node types are passed
    // over.
    XmlNode* node = m_document.first_node();
    while (node && !isElement(node))
        node = node->next_sibling();
    return node;
}

ZRNLevelLoader::XmlNode* ZRNLevelLoader::rootChild(const char* name) const {
    XmlNode* top = root();
    return top ? top->first_node(name) : nullptr;
}

bool ZRNLevelLoader::initLevelInfo() {
    m_levelItemInfo.clear();
    // The "Level" form wins when both are there. It returns early, so the major version and the
    // callback name are read only from "LevelInfo".
    if (XmlNode* level = rootChild("Level")) {
        xmlElementToItemInfo(level, m_levelItemInfo);
        return true;
    }
    XmlNode* info = rootChild("LevelInfo");
    if (!info) return false;
    for (XmlNode* child = info->first_node(); child; child = child->next_sibling())
        if (isElement(child))
            m_levelItemInfo.dictionary[std::string(child->name(), child->name_size())] = textOf(child);
    m_nMajorVersion = SceneSettings::toInteger(m_levelItemInfo.value("MajorVersion"));
    if (m_levelItemInfo.has("strCallbackLuaObjectName"))
        m_strCallbackObjectName = m_levelItemInfo.value("strCallbackLuaObjectName");
    return true;
}

void ZRNLevelLoader::xmlElementToItemInfo(XmlNode* element, ZRNLevelItemInfo& info) {
    auto valueOf = [](XmlNode* node) -> rapidxml::xml_attribute<>* { return node->first_attribute("value"); };
    auto fillList = [&](XmlNode* list, std::vector<std::string>& out) {
        for (XmlNode* child = list ? list->first_node() : nullptr; child; child = child->next_sibling())
            if (isElement(child))
                if (auto* value = valueOf(child)) out.emplace_back(value->value(), value->value_size());
    };
    for (XmlNode* child = element->first_node(); child; child = child->next_sibling()) {
        if (!isElement(child)) continue;
        if (auto* value = valueOf(child))
            info.dictionary[std::string(child->name(), child->name_size())] =
                std::string(value->value(), value->value_size());
    }
    if (XmlNode* custom = element->first_node("CustomMap")) {
        for (XmlNode* child = custom->first_node(); child; child = child->next_sibling())
            if (isElement(child))
                if (auto* value = valueOf(child))
                    info.customMap[std::string(child->name(), child->name_size())] =
                        std::string(value->value(), value->value_size());
    }
    fillList(element->first_node("EdgePoints"), info.edgePoints);
    fillList(element->first_node("InnerEdgePoints"), info.innerEdgePoints);
    // Written last, so a child named "ClassName" cannot replace the element's own name.
    info.dictionary["ClassName"] = std::string(element->name(), element->name_size());
}

void ZRNLevelLoader::initCurrentSettingLang(lua_State* L) {
    if (!L) return;
    // Each way out goes back to this height, so nothing is left on the caller's Lua stack.
    const int top = lua_gettop(L);
    lua_getglobal(L, "getSettingLangString");
    if (lua_isnil(L, -1)) {
        lua_settop(L, top);
        return;
    }
    // The type test keeps a number or nil from being taken as a language; on any failure the
    // former language stays.
    if (klua_callk(L, 0, 1) == 0 && lua_type(L, -1) == LUA_TSTRING) m_strCurrentLang = lua_tostring(L, -1);
    lua_settop(L, top);
}

// --- queueing and building ---

void ZRNLevelLoader::qelAddToNodeInit(engine::Node* parent) {
    m_pBuildParent = parent;
    onPreAddToNode();
    queueChildren(rootChild("SpriteItems"), parent);
}

void ZRNLevelLoader::queueChildren(XmlNode* container, engine::Node* parent) {
    if (!container) return;
    std::vector<XmlNode*> children;
    for (XmlNode* child = container->first_node(); child; child = child->next_sibling())
        if (isElement(child)) children.push_back(child);
    // Children are queued last to first, so A, B, C are built as C, B, A. The children of C then
    // wait behind A, which builds the tree level by level.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        m_queue.emplace_back(*it, parent);
}

void ZRNLevelLoader::qelAddToNode() {
    if (m_queue.empty()) return;
    const ZRNLevelLoaderNodeInfo entry = m_queue.front();
    m_queue.pop_front();
    // The entry that passes the limit is dropped together with all that still wait; skipped
    // elements count as well.
    if (++m_uBuiltElements > scene_limits::kMaxElements) {
        engine::log("refused the rest of scene file %s: more than %zu elements", m_strSceneFileName.c_str(),
                    scene_limits::kMaxElements);
        m_queue.clear();
        return;
    }
    buildElement(entry);
    // Tested after buildElement, which may have queued children; the finish call comes only once
    // the last entry has added none.
    if (m_queue.empty()) onFinishAddToNode();
}

void ZRNLevelLoader::buildElement(const ZRNLevelLoaderNodeInfo& entry) {
    XmlNode* element = entry.element();
    const std::string className = classNameOf(element);
    ZRNLevelLoaderXmlNodeParser* parser = findXmlParse(className);
    // An unknown class takes its whole subtree with it, as children are queued only under a node
    // that was made.
    if (!parser) {
        engine::log("scene file %s: no parser for the class %s; the element is skipped",
                    m_strSceneFileName.c_str(), className.c_str());
        return;
    }
    engine::Node* node = parser->initNode(element, entry.parent(), this);
    if (!node) return;
    // Only nodes directly under the build parent are handed to the pool, under the scene file's
    // name; deeper ones hang below them.
    if (entry.parent() == m_pBuildParent)
        qelDwqMgrPool::sharedDwqMgrPool()->addRootNode(m_strSceneFileName, node);
    node->finishParse();
    queueChildren(element->first_node("children"), node);
}

// --- paths ---

std::string ZRNLevelLoader::getResourcePath() const {
    return m_levelItemInfo.value(qelUtil::resGetIsUsePvr() ? "SDPath" : "HDPath");
}

std::string ZRNLevelLoader::qelGetResTruePath(const std::string& name) const {
    if (name.size() > scene_limits::kMaxResourceName) {
        engine::log("refused the resource name %.64s...: longer than %zu characters", name.c_str(),
                    scene_limits::kMaxResourceName);
        return std::string();
    }
    // The two texts are joined with no separator, so the folder must end in its own slash: "img/"
    // and "a.png" give "img/a.png".
    return getResourcePath() + name;
}

std::string ZRNLevelLoader::fixPath(const std::string& path) {
    std::string result = path;
    // Each round cuts out one folder and the "../" behind it: in "a/b/../c.png" the mark is at 4
    // and the slash before "b" at 1, so five characters go from 2 on and "a/c.png" is left. A
    // leading "../" has no folder before it and ends the loop.
    for (;;) {
        const std::size_t up = result.find("../");
        if (up == std::string::npos || up < 2) return result;
        // The segment before "../": back to the slash before it, or to the
        // start of the text.
        const std::size_t slash = result.rfind('/', up - 2);
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        if (start > scene_limits::kMaxCollapsedPrefix) {
            engine::log("refused to collapse the path %.64s...: its kept part is longer than %zu characters",
                        result.c_str(), scene_limits::kMaxCollapsedPrefix);
            return result;
        }
        result.erase(start, up + 3 - start);
    }
}

// --- module manager and state ---

ModuleManager* ZRNLevelLoader::getCurModuleManager() const {
    return static_cast<ModuleManager*>(m_curModuleManager.get());
}

void ZRNLevelLoader::setCurModuleManager(ModuleManager* manager) {
    m_curModuleManager.reset(manager);
}

void ZRNLevelLoader::pushState() {
    if (m_stateStack.size() >= static_cast<std::size_t>(engine::limits::kMaxNesting)) {
        SCENE_LOADER_ASSERT(false, "pushState: too many nested modules");
        return;
    }
    // Copied and not moved, so the current state stays in use for the nested module.
    m_stateStack.push_back({m_levelItemInfo, m_curModuleManager, m_obPositionOffset});
}

void ZRNLevelLoader::popState() {
    SCENE_LOADER_ASSERT(!m_stateStack.empty(), "popState");
    // Calling back() on an empty stack is undefined, so this test holds when the assertion lets
    // execution go on.
    if (m_stateStack.empty()) return;
    tagLevelInfo& state = m_stateStack.back();
    m_levelItemInfo = std::move(state.levelInfo);
    m_curModuleManager = state.moduleManager;
    m_obPositionOffset = state.positionOffset;
    m_stateStack.pop_back();
}

bool ZRNLevelLoader::loadXmlFile(const std::string&, bool) {
    SCENE_LOADER_ASSERT(false, "no use");
    return false;
}

void ZRNLevelLoader::addNamedNode(const std::string& name, engine::Node* node) {
    // A later node of the same name replaces the earlier one.
    m_nameMap[name].reset(node);
}

engine::Node* ZRNLevelLoader::getNamedNode(const std::string& name) const {
    const auto found = m_nameMap.find(name);
    return found == m_nameMap.end() ? nullptr : found->second.get();
}
