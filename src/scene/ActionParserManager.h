#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class ActionParser;

namespace engine {
class Action;
}

// The action-string parsers by action name: turns a text such as
// MoveBy(0.5,{10,20}) into its engine action.
class ActionParserManager {
public:
    static ActionParserManager* share();
    static void purge();

    // Enters the parser under its name (replacing one of that name); owned.
    // A null parser is ignored.
    void add(ActionParser* parser);
    // The action of the text (autoreleased), or null for a name without a
    // parser.
    engine::Action* convert(const std::string& text);

    // The parameters of a text, split at the commas outside braces.
    static void spliteParams(const std::string& text, std::vector<std::string>& out);
    // The parameter at the front of text, and whether a rest follows its
    // comma; braces that never close end at the end of the text.
    static bool searchNextParam(const std::string& text, std::string& param, std::string& rest);

private:
    ActionParserManager() = default;
    void init();

    std::map<std::string, std::unique_ptr<ActionParser>> m_parsers;
};
