#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Bone;
}
class Lua_ArmSprite;

// An archer's bowstring as the limbs module drives it; the armies' library
// builds it (through CRVUnitDecorations).
class CRVUnitBowstring : public engine::Node {
public:
    // The string's ends (the bow's tips) and the point it is pulled to.
    virtual void setBones(engine::Bone* upperTip, engine::Bone* lowerTip, engine::Bone* hold) = 0;
    // The unit becomes the host and adds the string as its child.
    virtual void setParentAndHost(Lua_ArmSprite* unit) = 0;
    virtual void show(bool shown, float unused) = 0;
    virtual void pull(float delay) = 0;
    virtual void loose(int count, float delay) = 0;
    virtual void normal() = 0;
    virtual void setPause(bool pause) = 0;
    // The bowstring's configuration item (set 0, by its name), or null.
    virtual class CRVSpriteConfigItem* getConfigItem() const = 0;
};
