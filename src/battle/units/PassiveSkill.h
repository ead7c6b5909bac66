#pragma once

#include <string>

// A fight ability a unit carries: the name of a skill plugin and the value
// that becomes the plugin's skill injury rate when an attack picks it.
struct PassiveSkill {
    std::string name;
    float value = 0;
};
