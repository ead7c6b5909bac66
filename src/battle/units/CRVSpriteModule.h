#pragma once

#include "engine/base/Object.h"
#include "engine/scene/Node.h"

#include <string>

class CRVSpriteConfigItem;
class CRVSpriteTargetList;
class Lua_ArmSprite;
class lua_CRVSpriteAI;

// A part of a battle unit (attack, eye, movement, brain, status control,
// limbs): a child node of its host, updated every frame while on stage.
// Which class a module has is data: its configuration item may name the
// class ("sClass").
class CRVSpriteModule : public engine::Node {
public:
    CRVSpriteModule();
    ~CRVSpriteModule() override;
    using engine::Node::init;

    // --- virtual, in slot order ---
    // Adds the module to its host's children.
    virtual void init(Lua_ArmSprite* host);
    virtual void setConfig(CRVSpriteConfigItem* item) { m_pConfigItem = item; }
    virtual void setActive(bool active) { m_bActive = active; }
    // Frees the target list; direction 1.
    virtual void reset();
    virtual void stop() {}
    virtual void recover() {}
    virtual void updatePosition() {}
    virtual void setSpriteTarget(CRVSpriteTargetList* list);
    // A fresh pooled list holding the unit.
    virtual void setSpriteTarget(lua_CRVSpriteAI* unit);
    virtual void setTargetNull();
    virtual void setDirection(int direction) { m_nDirection = direction; }
    virtual void onFinishInit() {}

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // Logs "Module <host> <text>" while the host is waking.
    void log(const std::string& text) const;

    Lua_ArmSprite* getHost() const { return m_pHost; }
    void setHost(Lua_ArmSprite* host) { m_pHost = host; }
    // The host as a battle unit, or null.
    lua_CRVSpriteAI* getUnit() const;
    CRVSpriteTargetList* getTargetList() const { return m_pTargetList; }
    bool getActive() const { return m_bActive; }
    CRVSpriteConfigItem* getConfigItem() const { return m_pConfigItem; }
    float getModuleClock() const { return m_fClock; }
    int getDirection() const { return m_nDirection; }

protected:
    Lua_ArmSprite* m_pHost = nullptr;             // owns the module through its children
    CRVSpriteTargetList* m_pTargetList = nullptr; // retained
    bool m_bActive = false;
    CRVSpriteConfigItem* m_pConfigItem = nullptr;
    float m_fClock = 0;
    int m_nDirection = 1;
};
