#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

// An XML file of the sound tables, read from the package and parsed in
// place. A missing or malformed file is logged and leaves no document.
class CRVAudioXmlDocument {
public:
    using Node = rapidxml::xml_node<char>;

    // false when the file cannot be read or is not well-formed XML.
    bool load(const std::string& name);
    // Parses text instead of a file; the same result.
    bool parse(const std::string& text, const std::string& nameForLog);

    Node* document() { return m_bLoaded ? &m_document : nullptr; }
    // The first top-level element of that exact name, or null.
    Node* topElement(const char* name);
    // The first top-level element, or null.
    Node* firstElement();

private:
    std::vector<char> m_buffer;
    rapidxml::xml_document<char> m_document;
    bool m_bLoaded = false;
};

// Writes text with the XML special characters escaped.
std::string audio_xmlEscape(const std::string& text);
