/*
 * Declares the armature node and the record it keeps for each particle bone. The conversions
 * between frames and seconds are inline and rest on getFrameRate(), so they follow the loaded
 * data; the WithRate forms also take in m_fAnimationRate. The protected fields tie the parts
 * together: the named init fills the particle list and the base scale, the rate methods combine
 * their rate with that scale, and update() reads the list.
 */
#pragma once

#include "engine/armature/Armature.h"
#include "engine/base/Signal.h"
#include "src/binding/Lunar.h"

#include <string>

namespace engine {
class ParticleSystem;
}
#include <vector>

// One particle bone: its particle display follows a parent bone.
struct CRVParticleBoneInfo {
    // -1 when the bone's name carries no id.
    int id = -1;
    // The record owns neither the bones nor the particle system. These are plain pointers into the
    // armature, and the named init clears the records before it builds another one.
    engine::Bone* bone = nullptr;
    // Tells recoverParticle whether to restart the system or stop it. It comes from the mode in
    // the name and is turned on by a reset.
    bool keepRunning = false;
    // Place of the bone relative to parentBone, taken once at set-up; it has no use without a
    // parent.
    engine::Point offset;
    engine::Bone* parentBone = nullptr;
    // Draw order at set-up; update() puts it back on the bone whenever the two differ.
    int zOrder = 0;
    // Null if the display turned out not to be a particle system, so it is tested before each use.
    engine::ParticleSystem* particleSystem = nullptr;
};

// The game's armature node: bone particles declared by bone names, an
// animation rate on top of the animation's frame rate, frame and time
// conversions, display switching on named bones, bone geometry, and
// drawing with the flash-blend program and its sketch mode.
class Lua_Armature : public engine::Armature, public engine::SignalReceiver {
public:
    static constexpr int kBoneTag = 60001;
    static constexpr int kParticleBoneTag = 60000;

    Lua_Armature();
    ~Lua_Armature() override;

    void update(float dt) override;
    bool init() override;
    void draw() override;

    // --- virtual, in slot order ---
    bool init(const std::string& name) override;
    bool init(const std::string& armatureName, const std::string& animationName) override;
    virtual void setAnimationRate(float rate);
    virtual bool playAnimation(const std::string& movement);
    virtual bool changeTextureDisplay(const std::string& boneName, const std::string& textureName, int index);
    virtual bool changeArmtureDisplay(const std::string& boneName, const std::string& armatureName,
                                      int index);
    virtual bool changeParticleDisplay(const std::string& boneName, const std::string& plistName, int index);

    // --- rate and time ---
    float getAnimationRate() const { return m_fAnimationRate; }
    // Writes the rate directly and does not go through the virtual setAnimationRate, so an
    // override of that one does not see the change.
    void resetAnimationRate();
    int getFrameRate() const;
    // Seconds per frame at rate 1: 30-frame data gives 1 / 30, about 0.033.
    float getPerFrameTime() const { return 1.0f / getFrameRate(); }
    float getPerFrameTimeWithRate() const { return 1.0f / getFrameRate() / m_fAnimationRate; }
    // The frame rate is an int but frames is a float, so no fraction is lost: 45 frames at 30 a
    // second give 1.5.
    float getFrameToTime(float frames) const { return frames / getFrameRate(); }
    float getTimeToFrame(float seconds) const { return seconds * getFrameRate(); }
    // A higher rate shortens the time: 60 frames at 30 a second and rate 2 take 60 / 30 / 2 = 1
    // second.
    float getFrameToTimeWithRate(float frames) const { return frames / getFrameRate() / m_fAnimationRate; }
    // The inverse of getFrameToTimeWithRate: 1 second at 30 frames and rate 2 gives 60. The result
    // is not rounded to a whole frame.
    float getTimeToFrameWithRate(float seconds) const { return seconds * getFrameRate() * m_fAnimationRate; }
    float getAnimationTime(const std::string& movement) const;
    int getAnimationFrame(const std::string& movement) const;
    bool getAnimationLoop(const std::string& movement) const;
    std::vector<std::string> getAnimationNames() const;
    bool isPause() const;

    // --- child armatures, particles, displays ---
    bool playChildArmatureAnimation(const std::string& boneName, const std::string& movement);
    bool playChildArmatureAnimation(const std::string& boneName, int unused);
    void resetParticle();
    void stopParticle();
    void recoverParticle();
    void resetParticleById(int id);
    void stopParticleById(int id);
    // This refers to the live list. The named init clears and refills it, so references to its
    // entries must not be held across one.
    const std::vector<CRVParticleBoneInfo>& getParticleBones() const { return m_particleBones; }
    engine::Armature* getArmatureDisplay(const std::string& boneName) const;
    static void setEnvironmentNode(engine::Node* node);
    static engine::Node* getEnvironmentNode();
    static void correctChildDirection(engine::Node* node);
    engine::Point getDisplayBonePosition(const std::string& boneName, const std::string& childBoneName) const;
    engine::Bone* getDisplayBone(const std::string& boneName, const std::string& childBoneName) const;
    static engine::Point getDisplayBonePosition(engine::Bone* bone);
    float addChildToBoneInScale(engine::Node* node, const std::string& boneName, int zOrder);
    engine::Rect getBoneRectInNode(const std::string& boneName, engine::Node* node) const;

    // --- script members ---
    int _Lua_restart(lua_State* L);
    int _Lua_playAnimation(lua_State* L);
    int _Lua_setGray(lua_State* L);
    int luaIsGray(lua_State* L);
    int _lua_stop(lua_State* L);
    int _lua_setAnimationRate(lua_State* L);
    int _lua_getAnimationTime(lua_State* L);
    int _lua_changeTextureDisplay(lua_State* L);
    int _lua_changeArmtureDisplay(lua_State* L);
    int _lua_changeParticleDisplay(lua_State* L);

protected:
    // Makes the described particle display the bone's current display.
    void setUpParticleBone(engine::Bone* bone);
    // Adds the display and shows it at once; the three public change methods end here.
    bool changeDisplay(const std::string& boneName, const engine::DisplayData& data, int index);

    std::vector<CRVParticleBoneInfo> m_particleBones;
    // The caller's factor, kept apart from the base scale so that a new init can combine it with
    // another frame rate.
    float m_fAnimationRate = 1.0f;
    // Frame rate of the data over 60; it is 1 until a named init first succeeds.
    float m_fBaseAnimationScale = 1.0f;
};
