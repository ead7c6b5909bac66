#pragma once

#include "engine/scene/Node.h"

#include <string>

// What the battle field knows of its level sprite factory, the child with
// tag 2001 that plays waves from a level file: the field cleans it when a
// battle's data is cleared and can load a file into it.
class CRVLevelSpriteFactoryNode : public engine::Node {
public:
    // True when the file exists, is not empty and was parsed.
    virtual bool loadLevel(const std::string& path) = 0;
    virtual void setActive(bool active) = 0;
    // Forgets the file and every cursor into it.
    virtual void clean() = 0;
};
