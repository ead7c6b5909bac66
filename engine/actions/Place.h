/*
 * Declares an instant action that carries one position and hands it to its target on update.
 */
#pragma once

#include "engine/actions/InstantAction.h"
#include "engine/base/Geometry.h"

namespace engine {

// Puts the target at a position.
class Place : public InstantAction {
public:
    static Place* create(const Point& position);
    bool initWithPosition(const Point& position);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;

    const Point& getPosition() const { return m_position; }

private:
    // Set by initWithPosition and passed on to copies.
    Point m_position;
};

} // namespace engine
