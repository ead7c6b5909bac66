#pragma once

#include "engine/armature/ArmatureAnimation.h"
#include "src/battle/units/Lua_Armature.h"
#include "src/core/audio/CRVAnimationSoundPlayer.h"

#include <map>
#include <string>
#include <vector>

class ArmatureActionEvent;

// A plug-in point: a bone that follows its parent bone.
struct CRVPluginBoneInfo {
    int id = -1;
    engine::Bone* bone = nullptr;
    engine::Point offset; // the bone's origin in its parent bone's space
    engine::Bone* parentBone = nullptr;
    bool positionOnly = true;
};

// A collision box: a bone's bounds in its parent bone's space.
struct CRVColliderBoneInfo {
    int id = -1;
    engine::Bone* bone = nullptr;
    engine::Rect rect;
    engine::Bone* parentBone = nullptr;
};

// The armature sprite, base of every battle object: a configuration name,
// an action table from action ids to movement names, collision boxes,
// plug-in points and shoot points declared by bone names, movement events
// turned into action callbacks, frame-timed animation sounds, and the
// recovery the unit pool needs.
class Lua_ArmSprite : public Lua_Armature {
public:
    static const char className[];
    static Lunar<Lua_ArmSprite>::RegType methods[];

    Lua_ArmSprite();
    // Script construction: ArmSprite(name) configures and initialises the
    // sprite from the armature resource of that configuration name.
    explicit Lua_ArmSprite(lua_State* L);
    ~Lua_ArmSprite() override;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float dt) override;
    bool init() override;
    bool init(const std::string& name) override;
    bool init(const std::string& armatureName, const std::string& animationName) override;
    void updateOffsetPoint() override;
    bool playAnimation(const std::string& movement) override;
    int pushMeToLua(lua_State* L) override;

    // --- virtual, in slot order ---
    virtual void onAnimationStart(const std::string& movement) {}
    virtual void onAnimationComplete(const std::string& movement);
    virtual void onAnimationLoopComplete(const std::string& movement);
    virtual void onActionFinish(engine::Node* node, int actionId);
    virtual void onActionLoopFinish(engine::Node* node, int actionId) {}
    virtual void changeAction(int actionId);
    virtual void initConfig(const std::string& name);
    virtual const std::string& getName() const { return m_sConfigName; }
    virtual void setName(const std::string& name) { m_sConfigName = name; }
    virtual void recover();
    virtual void reset() { recover(); }
    virtual const std::string& getPlayingAnimation() const { return m_sPlayingAnimation; }
    virtual void setPlayingAnimation(const std::string& movement) { m_sPlayingAnimation = movement; }

    // --- resources ---
    static std::string qelGetArmatureNameBySpriteName(const std::string& spriteName);
    static bool qelLoadArmatureRes(const std::string& spriteName);
    static bool qelUnLoadArmatureRes(const std::string& spriteName);
    void initAnimation(const std::string& spriteName);
    void loadAnimationBank(const std::string& movement);

    // --- actions ---
    void setActionTable(ArmatureActionEvent* table) { m_pActionTable = table; }
    ArmatureActionEvent* getActionTable() const { return m_pActionTable; }
    int getCurrentAction() const { return m_nCurrentAction; }
    int getHeldAction() const { return m_nHeldAction; }
    void continueCurrentAction() { m_nHeldAction = m_nCurrentAction; }
    bool isActionValid(const std::string& movement) const;
    bool isActionValid(int actionId) const;
    bool isActionLoop(int actionId) const;
    float getRealTimeScale() const { return m_fRealTimeScale; }
    void initAnimationRealTimeScale();

    // --- collision boxes, plug-ins, shoot points ---
    engine::Bone* getCollision(int id) const;
    int getCollisionCount() const { return static_cast<int>(m_collisions.size()); }
    engine::Rect getCollisionRect(engine::Node* node, int id) const;
    std::vector<engine::Rect> getAllCollisionRect(engine::Node* node) const;
    engine::Bone* getPlugIn(int id) const;
    engine::Point getPlugInPosition(int id, int to) const;
    engine::Point getPlugInPositionInNode(int id, engine::Node* node) const;
    void addChildToPlugIn(int id, engine::Node* node);
    void clearPlugIn(int id);
    bool addContrastPlugIn(int newId, int sourceId, int extra);
    engine::Bone* getShootPoint(int id) const;
    engine::Point getShootPointPosition(engine::Node* node, int id) const;
    void resetAnchorPoint() { setAnchorPoint(m_savedAnchor); }
    const engine::Point& getOriAnchorPoint() const { return m_savedAnchor; }
    CRVAnimationSoundPlayer& getSoundPlayer() { return m_soundPlayer; }

    // --- script members ---
    int _lua_CollisionSize(lua_State* L);
    int _lua_addChildToPlugIn(lua_State* L);
    int _lua_clearPlugIn(lua_State* L);

protected:
    void readBoneConventions();
    void onMovementEvent(engine::MovementEventType type, const std::string& movement);
    // Armature space (the node's own: its transform holds the offset
    // point) -> the node's space through world space; identity for null.
    engine::AffineTransform armatureToNode(engine::Node* node) const;

    std::string m_sConfigName;
    CRVAnimationSoundPlayer m_soundPlayer;
    std::string m_sPlayingAnimation;
    float m_fRealTimeScale = 1.0f;
    std::map<int, CRVPluginBoneInfo> m_plugIns;
    std::map<int, CRVColliderBoneInfo> m_collisions;
    std::map<int, engine::Bone*> m_shootPoints;
    ArmatureActionEvent* m_pActionTable = nullptr; // shared, not owned
    int m_nCurrentAction = -1;
    int m_nHeldAction = -1;
    engine::Point m_savedAnchor;
    bool m_bExtraArmature = false;
    std::string m_sExtraArmatureName;
    // The armature resource names the two were loaded by.
    std::string m_sArmatureResource;
    std::string m_sExtraArmatureResource;
};

// The armature sprite's script members, after the node's method set.
#define LUA_ARM_SPRITE_METHODS                                                                               \
    {"_Lua_restart", &Lua_Armature::_Lua_restart},                                                           \
        {"_Lua_playAnimation", &Lua_Armature::_Lua_playAnimation},                                           \
        {"_Lua_setGray", &Lua_Armature::_Lua_setGray}, {"isGray", &Lua_Armature::luaIsGray},                 \
        {"_lua_CollisionSize", &Lua_ArmSprite::_lua_CollisionSize}, {"_lua_stop", &Lua_Armature::_lua_stop}, \
        {"_lua_setAnimationRate", &Lua_Armature::_lua_setAnimationRate},                                     \
        {"_lua_getAnimationTime", &Lua_Armature::_lua_getAnimationTime},                                     \
        {"_lua_changeTextureDisplay", &Lua_Armature::_lua_changeTextureDisplay},                             \
        {"_lua_changeArmtureDisplay", &Lua_Armature::_lua_changeArmtureDisplay},                             \
        {"_lua_changeParticleDisplay", &Lua_Armature::_lua_changeParticleDisplay},                           \
        {"_lua_addChildToPlugIn", &Lua_ArmSprite::_lua_addChildToPlugIn}, {                                  \
        "_lua_clearPlugIn", &Lua_ArmSprite::_lua_clearPlugIn                                                 \
    }
