/*
 * Turns an indented, line-based scene description into a scene model, and writes that model as
 * XML. The parser fills the SceneFile line by line, keeping a stack of open nodes so that
 * indentation decides which node receives a child or a setting. The writer walks the finished
 * model in a fixed section order, recursing through child elements, and builds the whole text in
 * memory before it reaches the disk. The two halves share no state but the SceneFile, so a caller
 * can also fill one directly and write it.
 */
#include "SceneFixture.h"

#include <fstream>
#include <sstream>

namespace vek2::fixture {

namespace {

// Works one character at a time, so the ampersand of an entity just added is never escaped again:
// a<b&c becomes a&lt;b&amp;c.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Only the value is escaped. The key becomes the tag name as it stands, so it has to be a valid
// XML name already.
void textElement(std::ostringstream& out, const std::string& indent, const std::string& key,
                 const std::string& value) {
    out << indent << '<' << key << '>' << escaped(value) << "</" << key << ">\n";
}

// Writes the class, the settings, the properties and then the children, each in stored order.
// Empty parts are left out altogether, so an element with none of them is just its opening and
// closing tags.
void writeElement(std::ostringstream& out, const SceneElement& element, const std::string& indent) {
    out << indent << '<' << element.name << ">\n";
    const std::string inner = indent + "  ";
    if (!element.customClass.empty()) textElement(out, inner, "CustomClass", element.customClass);
    for (const auto& [key, value] : element.settings)
        textElement(out, inner, key, value);
    if (!element.properties.empty()) {
        out << inner << "<CustomPropertyCollection>\n";
        for (const auto& [key, value] : element.properties) {
            out << inner << "  <CustomProperty>\n";
            textElement(out, inner + "    ", "Key", key);
            textElement(out, inner + "    ", "Value", value);
            out << inner << "  </CustomProperty>\n";
        }
        out << inner << "</CustomPropertyCollection>\n";
    }
    if (!element.children.empty()) {
        out << inner << "<children>\n";
        for (const SceneElement& child : element.children)
            writeElement(out, child, inner + "  ");
        out << inner << "</children>\n";
    }
    out << indent << "</" << element.name << ">\n";
}

void writePictures(std::ostringstream& out, const char* list,
                   const std::vector<std::pair<std::string, std::string>>& pictures) {
    // No pictures means no list element at all, unlike SpriteItems, which sceneXml writes even
    // when empty.
    if (pictures.empty()) return;
    out << "  <" << list << ">\n";
    for (const auto& [name, size] : pictures) {
        out << "    <Png>\n";
        textElement(out, "      ", "Name", name);
        textElement(out, "      ", "Size", size);
        out << "    </Png>\n";
    }
    out << "  </" << list << ">\n";
}

// Carriage return counts as blank here, so lines ending in CR LF parse like those ending in LF.
// Text of blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return std::string();
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

} // namespace

std::string sceneXml(const SceneFile& file) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Scene>\n  <LevelInfo>\n";
    for (const auto& [key, value] : file.info)
        textElement(out, "    ", key, value);
    out << "  </LevelInfo>\n";
    // The flag decides, not the number of sheets: a list that is present but empty still gets its
    // element.
    if (file.hasSheetList) {
        out << "  <SpriteSceneManager>\n";
        for (const std::string& sheet : file.sheets)
            textElement(out, "    ", "Plist", sheet);
        out << "  </SpriteSceneManager>\n";
    }
    writePictures(out, "PngList", file.pngList);
    writePictures(out, "PngFile", file.pngFiles);
    out << "  <SpriteItems>\n";
    for (const SceneElement& element : file.items)
        writeElement(out, element, "    ");
    out << "  </SpriteItems>\n</Scene>\n";
    return out.str();
}

bool writeSceneFile(const SceneFile& file, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << sceneXml(file);
    // The stream buffers its output, so the flush is needed before the state can tell whether the
    // text was written. A failed open also ends here as false, since the stream keeps its failed
    // state.
    return static_cast<bool>(out.flush());
}

// Adds to out as it reads, so after a failure out still holds what the earlier lines gave. The
// error names the line, counted from 1 with blank and comment lines included.
bool parseSceneDescription(const std::string& text, SceneFile& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // The open elements by indentation.
    std::vector<std::pair<std::size_t, SceneElement*>> open;
    while (std::getline(lines, line)) {
        ++number;
        const std::string body = trimmed(line);
        if (body.empty() || body[0] == '#') continue;
        // Taken from the raw line, because body has lost its indentation. Only spaces count; a tab
        // ends the count.
        const std::size_t indent = line.find_first_not_of(' ');
        std::istringstream words(body);
        std::string word;
        words >> word;
        std::string rest;
        std::getline(words, rest);
        rest = trimmed(rest);
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (word == "info" || word == "png-list" || word == "png-file") {
            // The name ends at the first space and the rest is the value, which may itself hold
            // spaces: "info Title My Level" gives Title and "My Level".
            const std::size_t space = rest.find(' ');
            // A level-information key may have an empty value.
            if (rest.empty() || (space == std::string::npos && word != "info"))
                return fail("expected a name and a value");
            auto entry = space == std::string::npos
                             ? std::make_pair(rest, std::string())
                             : std::make_pair(rest.substr(0, space), trimmed(rest.substr(space + 1)));
            if (word == "info") out.info.push_back(entry);
            if (word == "png-list") out.pngList.push_back(entry);
            if (word == "png-file") out.pngFiles.push_back(entry);
        } else if (word == "sheets") {
            out.hasSheetList = true;
        } else if (word == "sheet") {
            out.sheet(rest);
        } else if (word == "node") {
            std::istringstream parts(rest);
            std::string name;
            std::string as;
            std::string custom;
            parts >> name >> as >> custom;
            // Accepts "Hero" or "Hero as Player"; "Hero as" fails because custom is empty, and
            // "Hero Player" because the second word is not "as".
            if (name.empty() || (!as.empty() && (as != "as" || custom.empty())))
                return fail("expected: node NAME [as CLASS]");
            SceneElement element(name);
            element.customClass = custom;
            // Closes siblings and deeper nodes, so the parent is the nearest earlier node with
            // less indentation. It must come before the push_back below: growing the vector may
            // move its elements, and by now no pointer in open refers to any of them.
            while (!open.empty() && open.back().first >= indent)
                open.pop_back();
            std::vector<SceneElement>& siblings = open.empty() ? out.items : open.back().second->children;
            siblings.push_back(std::move(element));
            open.emplace_back(indent, &siblings.back());
        } else {
            // A setting belongs to the nearest open node indented less than itself. With nodes at
            // 0 and 2, a setting at 4 goes to the inner node, while one at 2 closes it and goes to
            // the outer.
            while (!open.empty() && open.back().first >= indent)
                open.pop_back();
            if (open.empty()) return fail("a setting outside any node");
            const bool property = word == "prop";
            // A plain setting has no keyword, so its first word is part of the key and the whole
            // body is needed.
            const std::string setting = property ? rest : body;
            // Splits at the first equals sign, so a value may contain more: "Rule = a=b" gives
            // Rule and "a=b".
            const std::size_t equals = setting.find('=');
            if (equals == std::string::npos) return fail("expected KEY = VALUE");
            const std::string key = trimmed(setting.substr(0, equals));
            const std::string value = trimmed(setting.substr(equals + 1));
            if (property)
                open.back().second->property(key, value);
            else
                open.back().second->set(key, value);
        }
    }
    return true;
}

} // namespace vek2::fixture
