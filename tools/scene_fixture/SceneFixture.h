#pragma once

#include <string>
#include <utility>
#include <vector>

// The project's writer of scene files (the level editor's XML, .dwq).
namespace vek2::fixture {

// One node element: its element name (the class, unless customClass is
// given), settings as child texts, custom properties and children.
struct SceneElement {
    std::string name;
    std::string customClass;
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<SceneElement> children;

    explicit SceneElement(std::string elementName = "Node") : name(std::move(elementName)) {}
    SceneElement& set(const std::string& key, const std::string& value) {
        settings.emplace_back(key, value);
        return *this;
    }
    SceneElement& property(const std::string& key, const std::string& value) {
        properties.emplace_back(key, value);
        return *this;
    }
    SceneElement& add(SceneElement child) {
        children.push_back(std::move(child));
        return *this;
    }
};

struct SceneFile {
    // "LevelInfo" keys in order.
    std::vector<std::pair<std::string, std::string>> info;
    // "SpriteSceneManager": sheet plists relative to the resource folder;
    // null for a file without the list (empty: the list without entries).
    std::vector<std::string> sheets;
    bool hasSheetList = false;
    // "PngList" (frame name, size) and "PngFile" (file name, size).
    std::vector<std::pair<std::string, std::string>> pngList;
    std::vector<std::pair<std::string, std::string>> pngFiles;
    std::vector<SceneElement> items;

    SceneFile& setInfo(const std::string& key, const std::string& value) {
        info.emplace_back(key, value);
        return *this;
    }
    SceneFile& sheet(const std::string& plist) {
        hasSheetList = true;
        sheets.push_back(plist);
        return *this;
    }
    SceneFile& add(SceneElement element) {
        items.push_back(std::move(element));
        return *this;
    }
};

// The scene file as XML text.
std::string sceneXml(const SceneFile& file);
// Writes the XML; false when the file cannot be written.
bool writeSceneFile(const SceneFile& file, const std::string& path);

// Reads the compact description (README.md); false with a message in
// error for a malformed line.
bool parseSceneDescription(const std::string& text, SceneFile& out, std::string& error);

} // namespace vek2::fixture
