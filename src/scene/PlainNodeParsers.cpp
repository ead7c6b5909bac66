/*
 * Builds scenes, includes and modules, the node kinds that need more than default construction. A
 * scene overrides part of its common settings, an include yields no node, and a module loads a
 * second file through the same loader. The module path changes the loader's state and must restore
 * it before returning.
 */
#include "src/scene/PlainNodeParsers.h"

#include "src/scene/SceneFileLimits.h"
#include "src/scene/ZRNLevelLoader.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "src/ui/ModuleManager.h"
#include "src/ui/lua_Scene.h"
#include "src/ui/lua_Sprite.h"

#include <cstdio>

engine::Node* SceneParser::initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                    const SceneSettings& settings) {
    auto* scene = new lua_Scene();
    scene->autorelease();
    scene->init();
    initNormalNodeSetting(scene, element, parent, loader, settings);
    // Position and size come after the common settings so that they replace whatever the scene
    // file gave.
    scene->setPosition(engine::Point(0, 0));
    scene->setContentSize(engine::Director::sharedDirector()->getWinSize());
    return scene;
}

std::string IncludeParse::includeName(const std::string& file) {
    if (file.find("%d") == std::string::npos) return file;
    // Only "%d" is filled; any other conversion is taken as text.
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    const int values[2] = {static_cast<int>(window.width), static_cast<int>(window.height)};
    std::string out;
    int used = 0;
    for (std::size_t i = 0; i < file.size(); ++i) {
        // Width fills the first "%d" and height the second: "ui_%d_%d.xml" in a 960 by 640 window
        // gives "ui_960_640.xml". A third "%d" stays as text.
        if (file[i] == '%' && i + 1 < file.size() && file[i + 1] == 'd' && used < 2) {
            out += std::to_string(values[used++]);
            ++i;
        } else {
            out += file[i];
        }
    }
    // Keeps at most 255 characters; a name without "%d" has already returned uncut.
    return out.substr(0, scene_limits::kMaxIncludeName - 1);
}

engine::Node* IncludeParse::initNode(XmlNode*, engine::Node*, ZRNLevelLoader*,
                                     const SceneSettings& settings) {
    const std::string name = includeName(settings.text("file"));
    auto* nested = new ZRNLevelLoader();
    nested->loadXmlFile(name, false);
    nested->release();
    return nullptr;
}

engine::Node* NormalModuleParser::initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                           const SceneSettings& settings) {
    const std::string path = ZRNLevelLoader::fixPath(loader->getResourcePath()) + settings.text("ModuleName");
    engine::log("NormalModule DwqFilePath ==== %s ", path.c_str());
    // Everything up to popState() works on the module's own manager and offset. An early return in
    // between would leave them set for the nodes that follow.
    loader->pushState();
    ModuleManager* manager = ModuleManager::node();
    if (parent) parent->addChild(manager);
    loader->setCurModuleManager(manager);
    loader->loadXmlFile(path, false);
    auto* sprite = new lua_Sprite();
    sprite->autorelease();
    sprite->init();
    const engine::Point position = settings.point("position");
    const engine::Point size = settings.point("contentSize");
    // The offset is the lower corner of the module's box: position (100, 80) with size (40, 20)
    // gives (80, 70). It must be set before the common settings are applied to the sprite.
    loader->setPositionOffset(engine::Point(position.x - size.x * 0.5f, position.y - size.y * 0.5f));
    initNormalNodeSetting(sprite, element, parent, loader, settings);
    loader->popState();
    return sprite;
}
