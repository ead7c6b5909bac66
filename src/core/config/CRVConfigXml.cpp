/*
 * Reads a configuration XML file and reports its elements and their typed keys through two
 * callbacks. parse loads the bytes, and parseBuffer parses them in place and walks down from the
 * root "config" element. At the item level m_pCurrent is set before the announcement, so the item
 * callback can call travelData from inside it. loadItem then passes each child to deliverKey,
 * which converts the text according to the key's type head. The nodes refer to the buffer, so it
 * has to outlive the walk, and m_pCurrent is cleared once the walk is over.
 */
#include "src/core/config/CRVConfigXml.h"

#include "src/core/config/ConfigXmlFile.h"

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

#include <cstdint>
#include <string>

namespace {
CRVConfigXml* g_configXml = nullptr;

std::string nameOf(const rapidxml::xml_node<char>* node) {
    // Copying by size matters because rapidxml does not guarantee a zero byte after a name or
    // value.
    return std::string(node->name(), node->name_size());
}
std::string textOf(const rapidxml::xml_node<char>* node) {
    return std::string(node->value(), node->value_size());
}

bool isElement(const rapidxml::xml_node<char>* node) {
    return node->type() == rapidxml::node_element;
}
// Comments and declarations are skipped, but plain text counts as content. Such a node has no
// name, which is how loadItem tells it from a key.
bool isContent(const rapidxml::xml_node<char>* node) {
    return node->type() == rapidxml::node_element || node->type() == rapidxml::node_data ||
           node->type() == rapidxml::node_cdata;
}

rapidxml::xml_node<char>* firstContent(rapidxml::xml_node<char>* parent) {
    rapidxml::xml_node<char>* node = parent->first_node();
    while (node && !isContent(node))
        node = node->next_sibling();
    return node;
}

rapidxml::xml_node<char>* nextContent(rapidxml::xml_node<char>* node) {
    node = node->next_sibling();
    while (node && !isContent(node))
        node = node->next_sibling();
    return node;
}

// An item is named by its "sName" child when it has one, else by its tag.
std::string itemName(rapidxml::xml_node<char>* element) {
    // The walk can bring a text node here as well; it has no children to search and its name is
    // empty.
    if (isElement(element)) {
        if (rapidxml::xml_node<char>* named = element->first_node("sName", 5, true)) return textOf(named);
    }
    return nameOf(element);
}
} // namespace

CRVConfigXml* CRVConfigXml::share() {
    if (!g_configXml) g_configXml = new CRVConfigXml();
    return g_configXml;
}

void CRVConfigXml::purge() {
    delete g_configXml;
    g_configXml = nullptr;
}

bool CRVConfigXml::parse(const char* path, int depth, void* user, ItemCallback callback) {
    begin(depth, user, callback);
    std::vector<char> buffer;
    if (!path || !ConfigXmlFile::load(path, buffer)) return false;
    return parseBuffer(buffer, depth, user, callback);
}

bool CRVConfigXml::parseBuffer(std::vector<char>& buffer, int depth, void* user, ItemCallback callback) {
    begin(depth, user, callback);
    rapidxml::xml_document<char> document;
    if (!ConfigXmlFile::parseInPlace(document, buffer, "configuration xml")) return false;
    Node* root = document.first_node("config", 6, true);
    if (!root) return false;
    // With a depth of 3, "config" is announced at level 3, its groups at 2 and their items at 1.
    announce("config", depth);
    walk(root, depth - 1);
    m_pCurrent = nullptr;
    return true;
}

void CRVConfigXml::walk(Node* parent, int level) {
    if (level <= 0) return;
    for (Node* child = firstContent(parent); child; child = nextContent(child)) {
        std::string name;
        if (level == 1) {
            // This must precede the announcement below, since travelData reads the keys of
            // whichever element is set here.
            m_pCurrent = child;
            name = itemName(child);
        } else {
            name = nameOf(child);
        }
        announce(name.c_str(), level);
        walk(child, level - 1);
    }
}

bool CRVConfigXml::travelData(const char* name, void* item, FillCallback fill) {
    if (!m_pCurrent || !fill) return false;
    loadItem(m_pCurrent, name ? name : "", item, fill);
    return true;
}

void CRVConfigXml::loadItem(Node* element, const char* name, void* item, FillCallback fill) {
    Node* first = firstContent(element);
    // An item that is empty or begins with text delivers no keys; travelData still answers true
    // for it.
    if (!first || first->name_size() == 0) {
        engine::log("xml element %s error.", nameOf(element).c_str());
        return;
    }
    for (Node* key = first; key; key = nextContent(key))
        deliverKey(key, name, item, fill);
}

// Each branch hands fill the address of a local of the type that belongs to the code. The address
// is valid only during the call, so fill has to copy what it keeps.
void CRVConfigXml::deliverKey(Node* key, const char* itemName, void* item, FillCallback fill) {
    const std::string keyName = nameOf(key);
    const std::string text = textOf(key);
    const std::string head = strGetTypeHead(keyName);
    if (head == "n") {
        int value = readInt(text.c_str());
        fill(item, keyName.c_str(), &value, kConfigInt);
    } else if (head == "s" || head == "sz") {
        std::string value = text;
        fill(item, keyName.c_str(), &value, kConfigString);
    } else if (head == "b") {
        bool value = booFromString(text);
        fill(item, keyName.c_str(), &value, kConfigBool);
    } else if (head == "f") {
        float value = readFloat(text.c_str());
        fill(item, keyName.c_str(), &value, kConfigFloat);
    } else if (head == "pt") {
        engine::Point value = engine::pointFromString(text);
        fill(item, keyName.c_str(), &value, kConfigPoint);
    } else if (head == "c3b" || head == "c4b") {
        // The alpha is 255 unless the text brings a fourth piece.
        engine::Color4B value = CColor4BFromString(text, 255);
        fill(item, keyName.c_str(), &value, kConfigColor);
    } else if (head == "ls" || head == "lsx") {
        // An "ls" key lists the texts of its children, an "lsx" key their tag names. The children
        // of "lsx" are then delivered as keys of the same item: with children nHp and sTitle, fill
        // gets the list of those two names first, then nHp as an int and sTitle as a string.
        std::vector<std::string> value;
        for (Node* child = firstContent(key); child; child = nextContent(child))
            value.push_back(head == "ls" ? textOf(child) : nameOf(child));
        fill(item, keyName.c_str(), &value, kConfigStringList);
        // Nested "lsx" keys recurse no deeper than the document, whose
        // nesting the parse has bounded.
        if (head == "lsx") loadItem(key, itemName, item, fill);
    } else if (head == "po2") {
        uint32_t value = readPowerOf2(text);
        fill(item, keyName.c_str(), &value, kConfigPowerOf2);
    } else {
        // A key with an unknown head is not lost: it is delivered as a string, and the log names
        // it.
        std::string value = text;
        fill(item, keyName.c_str(), &value, kConfigString);
        engine::log("!!!!!!!!!!!! Xml key name = %s, not include type.", keyName.c_str());
    }
}
