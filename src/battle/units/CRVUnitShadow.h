#pragma once

#include "engine/scene/ColorNode.h"

#include <string>

class lua_CRVSpriteAI;

// The ground shadow a fighting unit wears, as the units see it: the armies'
// library builds it (through CRVUnitDecorations) and places it under the
// unit.
class CRVUnitShadow : public engine::ColorNode {
public:
    // The decoration lives in the host's parent (0) or in the shadow (1).
    enum enumDecorateType { DecorateToHostParent = 0, DecorateToShadow = 1 };

    virtual void setHost(lua_CRVSpriteAI* host) = 0;
    virtual lua_CRVSpriteAI* getHost() const = 0;
    virtual void setActive(bool active) = 0;
    virtual bool isActive() const = 0;
    // The decoration plays the unit's action.
    virtual void changeAction(int actionId) = 0;
    virtual void showSunShadow(bool show) = 0;
    virtual void setDoubleShadow(int type) = 0;
    virtual void addDecorate(const std::string& name, int type, int zOffset) = 0;
    virtual bool isDecorateToHostParent() const = 0;
    virtual void updateZOrder() = 0;
    // 0 normal, 1 small, 2 big.
    virtual void setSizeType(int type) = 0;
    virtual int getSizeType() const = 0;
    // The scale of the size type (and of the unit's size when one is given).
    virtual float getShadowScale(lua_CRVSpriteAI* unit) const = 0;
};
