/*
 * Splits an action text into a name and parameters and passes these to the parser registered under
 * that name. The shared manager is built and filled on the first call of share; purge deletes it
 * with its parsers, so pointers from an earlier share must not be kept, and the next share builds
 * a new one.
 */
#include "src/scene/ActionParserManager.h"

#include "src/scene/ActionParsers.h"
#include "src/scene/SceneFileLimits.h"

namespace {
ActionParserManager* s_pShared = nullptr;
}

ActionParserManager* ActionParserManager::share() {
    if (!s_pShared) {
        s_pShared = new ActionParserManager();
        s_pShared->init();
    }
    return s_pShared;
}

void ActionParserManager::purge() {
    delete s_pShared;
    s_pShared = nullptr;
}

void ActionParserManager::init() {
    registerActionParsers(*this);
}

void ActionParserManager::add(ActionParser* parser) {
    if (!parser) return;
    m_parsers[parser->getName()].reset(parser);
}

engine::Action* ActionParserManager::convert(const std::string& text) {
    const std::size_t open = text.find('(');
    // Without a bracket, open is npos and the whole text is the name, so "Show" works like
    // "Show()".
    const auto found = m_parsers.find(text.substr(0, open));
    if (found == m_parsers.end()) return nullptr;
    std::vector<std::string> params;
    if (open != std::string::npos) {
        const std::size_t close = text.rfind(')');
        // Empty brackets leave the list empty, where splitting "" would give one empty parameter.
        if (close != std::string::npos && close > open + 1)
            spliteParams(text.substr(open + 1, close - open - 1), params);
    }
    return found->second->convert(params);
}

bool ActionParserManager::searchNextParam(const std::string& text, std::string& param, std::string& rest) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') ++depth;
        if (c == '}') --depth;
        // In "0.5,{10,20}" the comma at index 3 splits, but the one inside the braces has depth 1
        // and stays.
        if (c == ',' && depth == 0) {
            // Only the parameter is cut to the limit; the rest still starts right after the comma.
            param = text.substr(0, std::min(i, scene_limits::kMaxResourceName));
            rest = text.substr(i + 1);
            return true;
        }
    }
    param = text.substr(0, scene_limits::kMaxResourceName);
    rest.clear();
    return false;
}

// A closing comma adds an empty parameter: "1," gives "1" and "".
void ActionParserManager::spliteParams(const std::string& text, std::vector<std::string>& out) {
    std::string current = text;
    std::string param;
    std::string rest;
    for (;;) {
        const bool more = searchNextParam(current, param, rest);
        out.push_back(param);
        if (!more) return;
        current = rest;
    }
}
