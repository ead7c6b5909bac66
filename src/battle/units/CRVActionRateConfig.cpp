/*
 * Reads animation rates from XML into a table of groups and actions, and answers rate queries from
 * it. load and loadText differ in where the text comes from and share read, which adds to what is
 * already stored. A query tries the group's dynamic pair, then its static table, then "Public",
 * and falls back to 1.
 */
#include "src/battle/units/CRVActionRateConfig.h"

#include "src/core/audio/CRVAudioXmlDocument.h"

#include <cstdlib>

namespace {

CRVActionRateConfig* g_pRates = nullptr;

using XmlNode = CRVAudioXmlDocument::Node;

// Skips comments and text between elements; null in gives null out, which ends the loops in read.
XmlNode* nextElement(XmlNode* node) {
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

XmlNode* firstElement(XmlNode* parent) {
    return nextElement(parent->first_node());
}

} // namespace

CRVActionRateConfig* CRVActionRateConfig::share() {
    if (!g_pRates) g_pRates = new CRVActionRateConfig();
    return g_pRates;
}

void CRVActionRateConfig::purge() {
    delete g_pRates;
    g_pRates = nullptr;
}

bool CRVActionRateConfig::load(const std::string& path) {
    CRVAudioXmlDocument xml;
    if (!xml.load(path)) return false;
    return read(xml);
}

bool CRVActionRateConfig::loadText(const std::string& text, const std::string& nameForLog) {
    CRVAudioXmlDocument xml;
    if (!xml.parse(text, nameForLog)) return false;
    return read(xml);
}

// Each group: its first element's text names it, every later sibling is
// one action and its rate. A group seen twice merges; the first entry of
// an action stays.
template <class Document> bool CRVActionRateConfig::read(Document& xml) {
    XmlNode* root = xml.topElement("action_rate");
    if (!root) return false;
    for (XmlNode* group = firstElement(root); group; group = nextElement(group->next_sibling())) {
        XmlNode* nameNode = firstElement(group);
        // A group without any element has no name to file it under.
        if (!nameNode) continue;
        std::map<std::string, float>& entries = m_static[nameNode->value()];
        // emplace keeps an existing entry, so a second load can add actions but not change loaded
        // ones. Text that isn't a number reads as 0.
        for (XmlNode* entry = nextElement(nameNode->next_sibling()); entry;
             entry = nextElement(entry->next_sibling()))
            entries.emplace(entry->name(), std::strtof(entry->value(), nullptr));
    }
    // Without this entry the global rate keeps its earlier value, 1 at first.
    auto base = m_static.find("Base");
    if (base != m_static.end()) {
        auto global = base->second.find("GlobalRate");
        if (global != base->second.end()) m_fGlobalRate = global->second;
    }
    return true;
}

float CRVActionRateConfig::getActionRate(const std::string& group, const std::string& action,
                                         bool applyGlobal) const {
    const float global = applyGlobal ? m_fGlobalRate : 1.0f;
    auto dynamic = m_dynamic.find(group);
    // The dynamic rate replaces the static one instead of multiplying it: static 1.5, dynamic 2
    // and global 1.2 give 2.4. For another action the pair is passed over.
    if (dynamic != m_dynamic.end() && dynamic->second.first == action) return dynamic->second.second * global;
    for (const char* name : {group.c_str(), "Public"}) {
        auto table = m_static.find(name);
        if (table == m_static.end()) continue;
        auto entry = table->second.find(action);
        if (entry != table->second.end()) return entry->second * global;
    }
    return applyGlobal ? m_fGlobalRate : 1.0f;
}

void CRVActionRateConfig::setActionRateDynamic(const std::string& group, const std::string& action,
                                               float rate) {
    // One pair per group: setting a second action drops the first.
    m_dynamic[group] = {action, rate};
}

void CRVActionRateConfig::resetActionRateDynamic(const std::string& group, const std::string&) {
    m_dynamic.erase(group);
}
