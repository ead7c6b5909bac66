#pragma once

#include "src/core/audio/CRVAudioXmlDocument.h"

#include <string>

// The layout the animation bank and animation sound files share: one
// element per animation under a top-level <animations> element.
namespace CRVAnimationTable {

// Calls f(child) for each element child of parent, in order.
template <class F> void forEachElement(CRVAudioXmlDocument::Node* parent, F f) {
    for (auto* child = parent->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element) f(child);
    }
}

// Reads the file: false when it cannot be loaded. A file without the table
// holds no animations; with it, onTable() runs once, then
// onAnimation(element) for each animation.
template <class OnTable, class OnAnimation>
bool read(const std::string& file, OnTable onTable, OnAnimation onAnimation) {
    CRVAudioXmlDocument xml;
    if (!xml.load(file)) return false;
    CRVAudioXmlDocument::Node* table = xml.topElement("animations");
    if (!table) return true;
    onTable();
    forEachElement(table, onAnimation);
    return true;
}

// Writes a whole table's text to the file in the writable folder; false
// (logged) when it cannot be written.
bool write(const std::string& file, const std::string& text);

} // namespace CRVAnimationTable
