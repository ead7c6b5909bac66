/*
 * Loads an XML table into a rapidxml tree and finds its top-level elements. rapidxml parses in
 * place, so nodes, names and values point into m_buffer and last only until the next parse or the
 * end of this object.
 */
#include "src/core/audio/CRVAudioXmlDocument.h"

#include "src/core/audio/CRVAudioFiles.h"

#include "engine/base/Log.h"
#include "engine/base/NestingDepth.h"
#include "engine/base/XmlEscape.h"

#include <cstring>

bool CRVAudioXmlDocument::load(const std::string& name) {
    std::string text;
    if (!CRVAudioFiles::read(name, text)) {
        // A failed read also hides the document of an earlier load.
        m_bLoaded = false;
        engine::log("sound table %s not found", name.c_str());
        return false;
    }
    return parse(text, name);
}

bool CRVAudioXmlDocument::parse(const std::string& text, const std::string& nameForLog) {
    // The old tree goes first, since its nodes point into the buffer about to be overwritten.
    m_document.clear();
    m_buffer.assign(text.begin(), text.end());
    m_buffer.push_back('\0');
    m_bLoaded = false;
    // rapidxml descends recursively, so the depth is checked before parsing to keep deep nesting
    // from exhausting the stack.
    if (!engine::checkXmlNesting(m_buffer.data(), m_buffer.size(), "sound table " + nameForLog)) return false;
    try {
        m_document.parse<rapidxml::parse_default>(m_buffer.data());
        m_bLoaded = true;
    } catch (const rapidxml::parse_error& error) {
        m_document.clear();
        m_bLoaded = false;
        engine::log("sound table %s is not valid XML: %s", nameForLog.c_str(), error.what());
    }
    return m_bLoaded;
}

CRVAudioXmlDocument::Node* CRVAudioXmlDocument::topElement(const char* name) {
    if (!m_bLoaded) return nullptr;
    for (Node* node = m_document.first_node(); node; node = node->next_sibling())
        if (node->type() == rapidxml::node_element && std::strcmp(node->name(), name) == 0) return node;
    return nullptr;
}

CRVAudioXmlDocument::Node* CRVAudioXmlDocument::firstElement() {
    if (!m_bLoaded) return nullptr;
    for (Node* node = m_document.first_node(); node; node = node->next_sibling())
        if (node->type() == rapidxml::node_element) return node;
    return nullptr;
}

std::string audio_xmlEscape(const std::string& text) {
    return engine::xmlEscape(text);
}
