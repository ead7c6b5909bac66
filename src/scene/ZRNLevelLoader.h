#pragma once

#include "src/scene/ZRNFormatConver.h"
#include "src/scene/ZRNLevelItemInfo.h"
#include "src/scene/ZRNLevelLoaderNodeInfo.h"

#include "engine/base/Geometry.h"

#include <rapidxml/rapidxml.hpp>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct lua_State;
class ModuleManager;
class ZRNLevelLoaderXmlNodeParser;
class qelScriptRef;
class lua_Sprite;

namespace engine {
class Node;
}

// The loader of one scene file: an editor-made XML document (plain, or in
// the compressed container) with its level information, sprite sheets,
// picture sizes and node tree. The frame-sliced driver steps it from
// reading the file to its last built element; each element is built by
// the node parser registered under its class name.
class ZRNLevelLoader : public ZRNFormatConver {
public:
    using XmlNode = rapidxml::xml_node<>;

    ZRNLevelLoader();
    ~ZRNLevelLoader() override;

    // --- hooks ---
    virtual void addToNode(engine::Node*) {}
    virtual void addToModule(engine::Node* node);
    virtual bool getIsAsync() const { return m_bIsAsync; }
    virtual void setIsAsync(bool async) { m_bIsAsync = async; }
    virtual void onPreAddToNode() {}
    virtual void onFinishAddToNode() {}
    // Reads the level information; false when the root has neither
    // "Level" nor "LevelInfo".
    virtual bool initLevelInfo();
    virtual void xmlElementToItemInfo(XmlNode* element, ZRNLevelItemInfo& info);

    // --- the driver's steps, in their order ---
    // The script table that receives named nodes, or none.
    void setLuaTableRefIndex(std::shared_ptr<const qelScriptRef> table) { m_pBindTable = std::move(table); }
    const qelScriptRef* GetLuaTableRefIndex() const { return m_pBindTable.get(); }
    // Reads and parses the file; false when nothing could be read.
    bool qelLoadXmlFile(const std::string& fileName);
    // The current language from the script global "getSettingLangString".
    void initCurrentSettingLang(lua_State* L);
    void qelInitTexture();
    bool qelGetIsTextureLoadFinish() const { return m_bTexturesLoaded; }
    void qelInitPng();
    bool qelGetIsPngLoadFinish() const { return true; }
    void qelAddToNodeInit(engine::Node* parent);
    // Builds the element at the front of the queue.
    void qelAddToNode();
    bool qelGetIsAddToNodeFinish() const { return m_queue.empty(); }
    // The sheet batch's completion (asynchronous mode).
    void qelOnLoadImageFinish(engine::Object* unused);

    // --- what the node parsers use ---
    std::string getResourcePath() const;
    // Collapses "segment/../" pairs from the first one at index 2 or later.
    static std::string fixPath(const std::string& path);
    std::string qelGetResTruePath(const std::string& name) const;
    ModuleManager* getCurModuleManager() const;
    void setCurModuleManager(ModuleManager* manager);
    void pushState();
    void popState();
    // Nested file loading is not offered: a failed check, false.
    bool loadXmlFile(const std::string& name, bool flag);
    const engine::Point& getPositionOffset() const { return m_obPositionOffset; }
    void setPositionOffset(const engine::Point& offset) { m_obPositionOffset = offset; }
    const std::string& getCallbackObjectName() const { return m_strCallbackObjectName; }
    const std::string& getCurrentLang() const { return m_strCurrentLang; }
    void setCurrentLang(const std::string& lang) { m_strCurrentLang = lang; }
    void addNamedNode(const std::string& name, engine::Node* node);
    engine::Node* getNamedNode(const std::string& name) const;
    const ZRNLevelItemInfo& getLevelItemInfo() const { return m_levelItemInfo; }
    int getMajorVersion() const { return m_nMajorVersion; }
    const std::string& getSceneFileName() const { return m_strSceneFileName; }
    engine::Node* getBuildParent() const { return m_pBuildParent; }
    // The state the parsers bind named nodes in.
    lua_State* getScriptState() const { return m_pScriptState; }
    void setScriptState(lua_State* L) { m_pScriptState = L; }

    // The first child of that name of the document's root, or null.
    XmlNode* rootChild(const char* name) const;

    // --- the older item format, animation files, time lines, lookups ---
    // Builds the child items of the element under the parent, last first.
    void initSprite(XmlNode* element, engine::Node* parent);
    virtual engine::Node* initSpriteItem(XmlNode* element, engine::Node* parent);
    virtual engine::Node* initSpriteItem(const ZRNLevelItemInfo& info, engine::Node* parent);
    virtual engine::Node* createSprite(const ZRNLevelItemInfo& info);
    engine::Node* initLayerItem(XmlNode* element, engine::Node* parent);
    engine::Node* initBatchItem(XmlNode* element, engine::Node* parent);
    engine::Node* initParticleSystemQuadItem(XmlNode* element, engine::Node* parent);
    engine::Node* initGroup(XmlNode* element, engine::Node* parent) { return element ? parent : nullptr; }
    // The item's "create" action script on the node.
    void initMiniAction(engine::Node* node, const ZRNLevelItemInfo& info);
    bool initAnimation();
    bool loadAnimation(const std::string& name);
    bool loadAnimationFromFile(const std::string& path);
    static bool isAnimationLoaded(const std::string& path) { return m_setAnimationLoaded.count(path) != 0; }
    static void forgetLoadedAnimations() { m_setAnimationLoaded.clear(); }
    void initAction();
    void initActionCombin();
    engine::Node* GetSpriteByName(const std::string& name) const { return getNamedNode(name); }
    // Forgets the name; the node is not released (the map holds none).
    void RemoveSpriteByName(const std::string& name) { m_nameMap.erase(name); }
    static ZRNLevelLoaderXmlNodeParser* getXmlParse(const std::string& className) {
        return findXmlParse(className);
    }
    // With remove, the parser is deleted and null answered; otherwise the
    // caller gets it.
    static ZRNLevelLoaderXmlNodeParser* removeXmlParse(const std::string& className, bool remove);
    engine::Size GetLevelEditorWinSize() const;
    const engine::Point& getM_ptConvertRatio() const { return m_ptConvertRatio; }
    // At commas outside braces; unbalanced braces end the splitting with a
    // failed check.
    static void spliteParams(const std::string& text, std::vector<std::string>& out);
    // Cuts the writable text in place at any of the separators; the
    // non-empty pieces are appended.
    static void spliteString(char* text, const char* separators, std::vector<char*>& out);
    void qelInitPngCBack(engine::Object*) {
        if (m_nPendingPictures > 0) --m_nPendingPictures;
    }
    // "emNone" 0, "emStart" 1, "emEnd" 2, anything else 0.
    static int stringToRepeatType(const std::string& text);

    // --- the class-name registry ---
    // Enters the parser under its name (replacing an entry of that name);
    // the registry owns it. A null parser is ignored.
    static void addXmlParse(ZRNLevelLoaderXmlNodeParser* parser);
    static ZRNLevelLoaderXmlNodeParser* findXmlParse(const std::string& className);
    // Takes the parser out of the registry; the caller owns it.
    static ZRNLevelLoaderXmlNodeParser* releaseXmlParse(const std::string& className);
    static std::vector<std::string> registeredClassNames();
    // Deletes every parser; the registry is not refilled afterwards.
    static void purge();

    // The script globals "loadLevelFile" and "loadLevelFileAsync".
    static int loadLevelFile(lua_State* L);
    static int loadLevelFileAsync(lua_State* L);

private:
    struct tagLevelInfo {
        ZRNLevelItemInfo levelInfo;
        engine::WeakRef<engine::Node> moduleManager;
        engine::Point positionOffset;
    };

    XmlNode* root() const;
    void queueChildren(XmlNode* container, engine::Node* parent);
    void buildElement(const ZRNLevelLoaderNodeInfo& entry);
    void pushToPool();
    // The sheet paths of "SpriteSceneManager", in file order.
    std::vector<std::string> sheetPaths() const;
    bool parseDocument(std::vector<char>& text);
    static void fillRegistry();

    bool m_bIsAsync = false;
    bool m_bInModule = false;
    int m_nMajorVersion = 0;
    engine::Node* m_pBuildParent = nullptr; // not owned
    rapidxml::xml_document<> m_document;
    std::vector<std::unique_ptr<std::vector<char>>> m_buffers;
    bool m_bHasDocument = false;
    std::map<std::string, engine::WeakRef<engine::Node>> m_nameMap;
    ZRNLevelItemInfo m_levelItemInfo;
    std::string m_strCallbackObjectName;
    std::string m_strCurrentLang;
    engine::Point m_obPositionOffset;
    std::string m_strSceneFileName;
    std::vector<tagLevelInfo> m_stateStack;
    std::deque<ZRNLevelLoaderNodeInfo> m_queue;
    std::size_t m_uBuiltElements = 0;
    bool m_bTexturesLoaded = true;
    engine::WeakRef<engine::Node> m_curModuleManager;
    std::shared_ptr<const qelScriptRef> m_pBindTable;
    lua_State* m_pScriptState = nullptr;

    void initSprite(XmlNode* element, engine::Node* parent, int depth);
    void placeLegacySprite(lua_Sprite* sprite, const ZRNLevelItemInfo& info);
    bool readAnimationFile(const std::string& path, const std::string& sheetFolder);

    engine::Point m_ptConvertRatio{1, 1};
    int m_nPendingPictures = 0;

    static bool m_bHasInitXmlParse;
    static std::set<std::string> m_setAnimationLoaded;
};
