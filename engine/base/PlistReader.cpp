/*
 * Turns XML property list text into a tree of PlistValue. PlistReader::parse copies the text,
 * checks its nesting, lets rapidxml build a node tree, and readValue then converts that tree
 * recursively, with readDict handling dictionaries. Scalars of each type are held as text and
 * converted when asked for. One element that cannot be read makes the whole parse answer null.
 */
#include "engine/base/PlistReader.h"

#include "engine/base/Log.h"
#include "engine/base/NestingDepth.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.m_type = Type::String;
    v.m_text = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(std::int64_t n) {
    PlistValue v;
    v.m_type = Type::Integer;
    v.m_text = std::to_string(n);
    return v;
}

PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.m_type = Type::Real;
    // std::to_string writes six decimals, so 0.5 is held as "0.500000".
    v.m_text = std::to_string(d);
    return v;
}

PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.m_type = Type::Bool;
    v.m_text = b ? "true" : "false";
    return v;
}

PlistValue PlistValue::makeArray(Array a) {
    PlistValue v;
    v.m_type = Type::Array;
    v.m_array = std::move(a);
    return v;
}

PlistValue PlistValue::makeDict(Dict d) {
    PlistValue v;
    v.m_type = Type::Dict;
    v.m_dict = std::move(d);
    return v;
}

std::int64_t PlistValue::asInt() const {
    if (m_type == Type::Bool) return m_text == "true" ? 1 : 0;
    if (m_type == Type::Real) {
        // Out of range (or not a number) the conversion would be undefined.
        const double r = asReal();
        // The limits lie just inside the 64-bit range, whose end is about 9.223e18, so values from
        // 9.2e18 up already answer INT64_MAX.
        if (r >= 9.2e18) return INT64_MAX;
        if (r <= -9.2e18) return INT64_MIN;
        // Only a NaN differs from itself, and it answers 0. Other values lose their fraction: 2.9
        // gives 2 and -2.9 gives -2.
        return r == r ? static_cast<std::int64_t>(r) : 0;
    }
    if (m_type != Type::Integer && m_type != Type::String) return 0;
    // Reads the leading decimal digits: "12px" gives 12, text without a leading number gives 0,
    // and a number out of range gives the nearest 64-bit limit.
    return std::strtoll(m_text.c_str(), nullptr, 10);
}

double PlistValue::asReal() const {
    if (m_type == Type::Bool) return m_text == "true" ? 1 : 0;
    if (m_type != Type::Integer && m_type != Type::Real && m_type != Type::String) return 0;
    return std::strtod(m_text.c_str(), nullptr);
}

bool PlistValue::asBool() const {
    if (m_type == Type::Bool) return m_text == "true";
    if (m_type == Type::Integer || m_type == Type::Real) return asReal() != 0;
    // Strings are compared exactly, not as numbers: the string "2" is false although the integer 2
    // is true, and "True" is false.
    if (m_type == Type::String)
        return m_text == "true" || m_text == "1" || m_text == "yes" || m_text == "YES";
    return false;
}

// A linear search; when a key is repeated, the first entry wins. The pointer refers into this
// value's dictionary and does not outlast a change to it.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (m_type != Type::Dict) return nullptr;
    for (const auto& [k, v] : m_dict)
        if (k == key) return &v;
    return nullptr;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    // Answering a null value instead of failing lets lookups be chained: in v["a"]["b"] a missing
    // "a" gives this null, whose own lookup gives it again.
    static const PlistValue kNull;
    const PlistValue* v = find(key);
    return v ? *v : kNull;
}

namespace {

using Node = rapidxml::xml_node<char>;

// Nesting deeper than this is refused (hostile files).
constexpr int kMaxDepth = 64;

bool nameIs(const Node* n, const char* name) {
    return n->name_size() == std::strlen(name) && std::strncmp(n->name(), name, n->name_size()) == 0;
}

std::string textOf(const Node* n) {
    // Copies the text, because the node points into parse's buffer, which is gone once parse
    // returns.
    return std::string(n->value(), n->value_size());
}

bool readValue(const Node* n, PlistValue& out, int depth);

bool readDict(const Node* n, PlistValue& out, int depth) {
    PlistValue::Dict dict;
    for (const Node* c = n->first_node(); c; c = c->next_sibling()) {
        // Nodes that stand where a key is expected but are none are skipped.
        if (!nameIs(c, "key")) continue;
        const Node* valueNode = c->next_sibling();
        // A last key without a value refuses the whole dictionary.
        if (!valueNode) return false;
        PlistValue value;
        if (!readValue(valueNode, value, depth + 1)) return false;
        dict.emplace_back(textOf(c), std::move(value));
        // Steps onto the value, so that the loop's own step reaches the node after the pair.
        c = valueNode;
    }
    out = PlistValue::makeDict(std::move(dict));
    return true;
}

bool readValue(const Node* n, PlistValue& out, int depth) {
    // The top value has depth 0 and each container adds one for its contents, so depth 64 is still
    // read and 65 is refused.
    if (depth > kMaxDepth) return false;
    if (nameIs(n, "dict")) return readDict(n, out, depth);
    if (nameIs(n, "array")) {
        PlistValue::Array items;
        for (const Node* c = n->first_node(); c; c = c->next_sibling()) {
            PlistValue item;
            if (!readValue(c, item, depth + 1)) return false;
            items.push_back(std::move(item));
        }
        out = PlistValue::makeArray(std::move(items));
        return true;
    }
    if (nameIs(n, "string") || nameIs(n, "date") || nameIs(n, "data")) {
        out = PlistValue::makeString(textOf(n));
        return true;
    }
    if (nameIs(n, "integer")) {
        out = PlistValue::makeString(textOf(n));
        // Going through the number normalizes the text: "+42" is stored as "42", and text without
        // a number as "0".
        out = PlistValue::makeInteger(out.asInt());
        return true;
    }
    if (nameIs(n, "real")) {
        PlistValue text = PlistValue::makeString(textOf(n));
        out = PlistValue::makeReal(text.asReal());
        return true;
    }
    if (nameIs(n, "true") || nameIs(n, "false")) {
        out = PlistValue::makeBool(nameIs(n, "true"));
        return true;
    }
    // An unknown element name fails here, and the callers pass the failure up to parse.
    return false;
}

} // namespace

PlistValue PlistReader::parse(const char* data, size_t size, const std::string& name) {
    const char* shown = name.empty() ? "(data)" : name.c_str();
    if (!data || size == 0) {
        log("PlistReader: %s is empty", shown);
        return {};
    }
    // rapidxml parses in place: it writes into the text, needs a terminating zero and leaves its
    // nodes pointing into the buffer. Hence a private copy, declared before the document so that
    // it outlives it.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    // Comes before the parse because rapidxml recurses for nested elements while it builds the
    // tree; the depth limit of readValue applies only afterwards.
    if (!checkXmlNesting(text.data(), text.size(), std::string("the property list ") + shown)) return {};
    rapidxml::xml_document<char> doc;
    try {
        doc.parse<rapidxml::parse_trim_whitespace>(text.data());
    } catch (const rapidxml::parse_error& e) {
        log("PlistReader: %s does not parse: %s", shown, e.what());
        return {};
    }
    const Node* root = doc.first_node("plist");
    const Node* top = root ? root->first_node() : nullptr;
    PlistValue out;
    // Only the first child of the plist element is read. A successful readValue never yields a
    // null value, so a null result tells the caller of a failure.
    if (!top || !readValue(top, out, 0)) {
        log("PlistReader: %s is not a property list", shown);
        return {};
    }
    return out;
}

PlistValue PlistReader::parseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("PlistReader: cannot open %s", path.c_str());
        return {};
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(bytes.data(), bytes.size(), path);
}

} // namespace engine
