/*
 * Lenient parameter reading for the parsers derived from this class: a wrong count is reported
 * through sceneAssert, and a missing index then gives 0 or empty text instead of reading past the
 * end.
 */
#include "src/scene/ActionParser.h"

#include "src/scene/SceneAssert.h"
#include "src/scene/SceneSettings.h"

#include <cstdlib>

float ActionParser::number(const Params& params, std::size_t index) {
    return index < params.size() ? static_cast<float>(std::strtod(params[index].c_str(), nullptr)) : 0.0f;
}

int ActionParser::integer(const Params& params, std::size_t index) {
    return index < params.size() ? SceneSettings::toInteger(params[index]) : 0;
}

std::string ActionParser::text(const Params& params, std::size_t index) {
    return index < params.size() ? params[index] : std::string();
}

// The line comes from the caller, so the report points at the parser that made the check.
void ActionParser::expectCount(const Params& params, std::size_t count, int line) const {
    if (params.size() != count) sceneAssert(false, "", "ActionParser", m_strName.c_str(), line);
}

void ActionParser::expectCounts(const Params& params, std::size_t one, std::size_t other, int line) const {
    if (params.size() != one && params.size() != other)
        sceneAssert(false, "", "ActionParser", m_strName.c_str(), line);
}
