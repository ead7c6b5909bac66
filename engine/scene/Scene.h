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
    // A transition runs the scenes it goes between itself: the director
    // neither exits the scene it replaces with one nor enters the scene
    // that replaces it.
    virtual bool isTransitionScene() const { return false; }
};

} // namespace engine
