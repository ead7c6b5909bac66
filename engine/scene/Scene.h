#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a scene graph the director runs: centred anchor, placed by
// its corner, as large as the window.
class Scene : public Node {
public:
    Scene() = default;
    static Scene* create();
    bool init() override;
};

} // namespace engine
