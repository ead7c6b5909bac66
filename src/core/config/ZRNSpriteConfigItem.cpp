/*
 * Reads the child elements of one XML element into typed maps and answers lookups from them, with
 * an optional level. The prefix of a key's name decides how its text is converted and which map
 * receives it. The getters search just the map of their own type and fall back to the caller's
 * default, so a key asked for with the wrong getter counts as missing. Names and values are
 * copied, so an item outlives the document it was read from.
 */
#include "src/core/config/ZRNSpriteConfigItem.h"

#include "src/core/config/CRVConfigParser.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"

namespace {

using Node = rapidxml::xml_node<char>;

std::string nameOf(const Node* node) {
    return std::string(node->name(), node->name_size());
}
std::string textOf(const Node* node) {
    return std::string(node->value(), node->value_size());
}

// Comments, declarations and other node kinds are skipped, so they can stand between keys or list
// entries without being taken for one.
bool isContent(const Node* node) {
    return node->type() == rapidxml::node_element || node->type() == rapidxml::node_data ||
           node->type() == rapidxml::node_cdata;
}

Node* firstContent(Node* parent) {
    Node* node = parent->first_node();
    while (node && !isContent(node))
        node = node->next_sibling();
    return node;
}

Node* nextContent(Node* node) {
    node = node->next_sibling();
    while (node && !isContent(node))
        node = node->next_sibling();
    return node;
}

// The framework's type head: as the game's, but a name without a capital
// letter is reported before it is taken whole.
std::string typeHead(const std::string& name) {
    bool capital = false;
    for (char c : name)
        capital = capital || (c >= 'A' && c <= 'Z');
    ENGINE_ASSERT(name.empty() || capital, "");
    return CRVConfigParser::strGetTypeHead(name);
}

} // namespace

ZRNSpriteConfigItem::ZRNSpriteConfigItem(Node* element) {
    initFromXml(element);
}

void ZRNSpriteConfigItem::initFromXml(Node* element) {
    ENGINE_ASSERT(element, "ZRNSpriteConfigItem::initFromXml pElementItem == NULL!");
    // Where the assertion does not stop the program, a null element leaves an item without keys,
    // and each lookup gives its default.
    if (!element) return;
    Node* first = firstContent(element);
    // Text nodes have no name, so an element that opens with text instead of a key is logged and
    // gets no keys at all.
    if (!first || first->name_size() == 0) {
        engine::log("xml element %s error.", nameOf(element).c_str());
        return;
    }
    for (Node* key = first; key; key = nextContent(key))
        addKey(nameOf(key), key);
}

// Stores one key under its full name, prefix included: "nSpeed" with text "12" becomes 12 in
// m_ints under "nSpeed". A name that occurs twice in one element keeps the last value.
void ZRNSpriteConfigItem::addKey(const std::string& name, Node* key) {
    const std::string text = textOf(key);
    const std::string head = typeHead(name);
    if (head == "n") {
        m_ints[name] = CRVConfigParser::readInt(text.c_str());
    } else if (head == "s") {
        m_strings[name] = text;
    } else if (head == "b") {
        m_bools[name] = CRVConfigParser::booFromString(text);
    } else if (head == "f") {
        m_floats[name] = CRVConfigParser::readFloat(text.c_str());
    } else if (head == "ls") {
        std::vector<std::string> list;
        // Each child gives one entry in document order, whatever its tag, so children with the
        // texts "a" and "b" give the list a, b. A key without content gives an empty list, which
        // is still found and hides the default.
        for (Node* child = firstContent(key); child; child = nextContent(child))
            list.push_back(textOf(child));
        m_lists[name] = std::move(list);
    } else if (head == "pt") {
        m_points[name] = engine::pointFromString(text);
    } else if (head == "c3b") {
        m_colors[name] = CRVConfigParser::CColor3BFromString(text);
    } else {
        // A key with an unknown prefix is reported and dropped; the keys after it are still read.
        ENGINE_ASSERT(false, "ZRNSpriteConfigItem::initFromXml Invaild type.");
    }
}

// Tries the levelled name first, then the plain one, then the default. For "nSpeed" at level 3
// that is "nSpeed_lv3", "nSpeed", def. Level 1 goes straight to the plain name, so a key written
// as "nSpeed_lv1" is not reached through level 1.
template <class T>
T ZRNSpriteConfigItem::lookup(const std::map<std::string, T>& map, const std::string& key, int level,
                              const T& def) {
    if (level != 1) {
        auto it = map.find(key + "_lv" + std::to_string(level));
        if (it != map.end()) return it->second;
    }
    auto it = map.find(key);
    return it == map.end() ? def : it->second;
}

int ZRNSpriteConfigItem::getInt(const std::string& key, int def) const {
    return lookup(m_ints, key, 1, def);
}
int ZRNSpriteConfigItem::getInt(const std::string& key, int level, int def) const {
    return lookup(m_ints, key, level, def);
}
float ZRNSpriteConfigItem::getFloat(const std::string& key, float def) const {
    return lookup(m_floats, key, 1, def);
}
float ZRNSpriteConfigItem::getFloat(const std::string& key, int level, float def) const {
    return lookup(m_floats, key, level, def);
}
std::string ZRNSpriteConfigItem::getString(const std::string& key, const std::string& def) const {
    return lookup(m_strings, key, 1, def);
}
std::string ZRNSpriteConfigItem::getString(const std::string& key, int level, const std::string& def) const {
    return lookup(m_strings, key, level, def);
}
std::vector<std::string> ZRNSpriteConfigItem::getListString(const std::string& key,
                                                            const std::vector<std::string>& def) const {
    return lookup(m_lists, key, 1, def);
}
std::vector<std::string> ZRNSpriteConfigItem::getListString(const std::string& key, int level,
                                                            const std::vector<std::string>& def) const {
    return lookup(m_lists, key, level, def);
}
engine::Point ZRNSpriteConfigItem::getPoint(const std::string& key, const engine::Point& def) const {
    return lookup(m_points, key, 1, def);
}
engine::Point ZRNSpriteConfigItem::getPoint(const std::string& key, int level,
                                            const engine::Point& def) const {
    return lookup(m_points, key, level, def);
}
bool ZRNSpriteConfigItem::getBool(const std::string& key, bool def) const {
    return lookup(m_bools, key, 1, def);
}
bool ZRNSpriteConfigItem::getBool(const std::string& key, int level, bool def) const {
    return lookup(m_bools, key, level, def);
}

bool ZRNSpriteConfigItem::getColor3B(const std::string& key, engine::Color3B& colour) const {
    return getColor3B(key, 1, colour);
}

// Takes the same two steps as lookup, but by hand: lookup hides a miss behind the default, while
// the caller here has to learn whether a colour was found.
bool ZRNSpriteConfigItem::getColor3B(const std::string& key, int level, engine::Color3B& colour) const {
    if (level != 1) {
        auto it = m_colors.find(key + "_lv" + std::to_string(level));
        if (it != m_colors.end()) {
            colour = it->second;
            return true;
        }
    }
    auto it = m_colors.find(key);
    if (it == m_colors.end()) return false;
    colour = it->second;
    return true;
}
