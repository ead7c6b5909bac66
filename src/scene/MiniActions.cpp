/*
 * Turns a small text script into one engine action and runs it on a node. The text is split into
 * lines and each line into parts, which the shared parser manager converts one by one. Parts that
 * give no finite-time action are dropped, and a null result means nothing was left to run.
 */
#include "src/scene/MiniActions.h"

#include "src/scene/ActionParserManager.h"
#include "src/scene/SceneFileLimits.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Node.h"

#include <vector>

namespace mini_actions {

namespace {

// Empty pieces are skipped, so "a;;b" gives a and b, and an empty text gives no pieces.
std::vector<std::string> pieces(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A null action, or one without a finite duration type, comes back as null, which the callers
// filter out.
engine::FiniteTimeAction* finite(engine::Action* action) {
    return dynamic_cast<engine::FiniteTimeAction*>(action);
}

// One line: its one action, or the spawn of its parts' actions.
engine::FiniteTimeAction* lineAction(const std::string& line) {
    const std::vector<std::string> parts = pieces(line.substr(0, scene_limits::kMaxResourceName), ';');
    ActionParserManager* parsers = ActionParserManager::share();
    if (parts.size() == 1) return finite(parsers->convert(parts[0]));
    std::vector<engine::FiniteTimeAction*> actions;
    for (const std::string& part : parts)
        if (engine::FiniteTimeAction* action = finite(parsers->convert(part))) actions.push_back(action);
    if (actions.empty()) return nullptr;
    // A lone surviving action is returned as it is, without a spawn around it.
    return actions.size() == 1 ? actions[0] : engine::Spawn::create(actions);
}

} // namespace

engine::Action* build(const std::string& create, bool repeat) {
    std::vector<engine::FiniteTimeAction*> actions;
    // The whole script is cut to 255 characters before splitting, so a longer one loses its last
    // lines or part of one.
    for (const std::string& line : pieces(create.substr(0, scene_limits::kMaxResourceName), '\n'))
        if (engine::FiniteTimeAction* action = lineAction(line)) actions.push_back(action);
    if (actions.empty()) return nullptr;
    if (!repeat) return actions.size() == 1 ? actions[0] : engine::Sequence::create(actions);
    // With the delay in front, even a script of one action gives the sequence two members.
    actions.insert(actions.begin(), engine::DelayTime::create(0));
    return engine::Repeat::create(engine::Sequence::create(actions), kRepeatTimes);
}

void run(engine::Node* node, const std::string& create, bool repeat) {
    if (!node || create.empty()) return;
    engine::Action* action = build(create, repeat);
    if (!action) return;
    // The tag is set before the action starts, so it can be found by kTag from then on.
    action->setTag(kTag);
    node->runAction(action);
}

} // namespace mini_actions
