/*
 * Builds a game armature from loaded animation data, turns bones whose names match the particle
 * pattern into particle emitters, and steps both each frame. The named init fills m_particleBones
 * through setUpParticleBone; update() then advances the animation, the ordinary top bones and last
 * the particle bones. The particle reset, stop and recover methods work on that same list. Playing
 * speed is the product of two factors, the caller's rate and the data's frame rate over 60. The
 * script members near the end unpack Lua arguments and forward to the C++ methods.
 */
#include "src/battle/units/Lua_Armature.h"

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "src/battle/units/ArmatureBoneNames.h"
#include "src/battle/units/qelShaderFlashBlendCommon.h"
#include "src/binding/lua_tobooleanEx.h"

#include <cstdio>

using engine::AffineTransform;
using engine::Armature;
using engine::Bone;
using engine::DisplayData;
using engine::DisplayType;
using engine::Point;
using engine::Rect;

namespace {
// The cast gives null for a null display and also for a display of another kind, so callers have
// to test the result.
engine::ParticleSystem* particlesOf(engine::Node* display) {
    return dynamic_cast<engine::ParticleSystem*>(display);
}
} // namespace

Lua_Armature::Lua_Armature() {
    // Armatures draw with the flash-blend program.
    qelShaderFlashBlendCommon::sharedShaderFlashBlendCommon();
}

Lua_Armature::~Lua_Armature() = default;

// The base init runs first, so the program and blend function set afterwards replace its own. A
// missing program leaves the base choice in place, and the result is that of the base init alone.
bool Lua_Armature::init() {
    qelShaderFlashBlendCommon* common = qelShaderFlashBlendCommon::sharedShaderFlashBlendCommon();
    const bool ok = Armature::init();
    if (engine::GLProgram* program = common->getProgram()) setShaderProgram(program);
    setBlendFunc(engine::kBlendAlphaPremultiplied);
    return ok;
}

// The same name serves for the armature and for its animation data. The call is virtual, so an
// override of the two-name form in a subclass is reached from here too.
bool Lua_Armature::init(const std::string& name) {
    return init(name, name);
}

bool Lua_Armature::init(const std::string& armatureName, const std::string& animationName) {
    // Emptied first, so that a second init does not keep entries pointing at bones of the earlier
    // armature.
    m_particleBones.clear();
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::sharedArmatureDataManager();
    // Without animation data the base init is not even tried. Either failure falls back to the
    // plain init(), which still sets the program and blend function, and the node keeps the
    // requested name.
    if (!manager->getAnimationData(animationName) || !Armature::init(armatureName, animationName)) {
        init();
        setName(armatureName);
        setAnchorPoint(Point(0, 0));
        return false;
    }
    // Data made at 30 frames a second gives 30 / 60 = 0.5 and data made at 60 gives 1. A rate set
    // before this init is kept: at rate 2 the 30-frame data gets a scale of 2 * 0.5 = 1.
    m_fBaseAnimationScale = getFrameRate() / 60.0f;
    setAnimationScale(m_fAnimationRate * m_fBaseAnimationScale);
    for (const auto& [name, bone] : getBoneDic()) {
        // Set before the particle check, because setUpParticleBone overwrites this tag on the
        // bones it takes over.
        bone->setTag(kBoneTag);
        bone->setStringTag(name);
        if (ArmatureBoneNames::matchParticle(name).count > 0) setUpParticleBone(bone);
    }
    // The armature is handed over paused; starting a movement is left to the caller.
    getAnimation()->pause();
    return true;
}

// Reads the file, mode, id and parent from the bone's name, loads the particle file as an extra
// display of the bone and records the result in m_particleBones for update() and the particle
// methods.
void Lua_Armature::setUpParticleBone(Bone* bone) {
    const ArmatureBoneNames::Fields f = ArmatureBoneNames::matchParticle(bone->getName());
    // The file field becomes a path under "map/": it may not leave it.
    if (!ArmatureBoneNames::isSafeFileField(f.text)) {
        engine::log("armature %s: particle bone %s names no file under map/", getName().c_str(),
                    bone->getName().c_str());
        // The bone keeps kBoneTag and gets no entry in the list, so it goes on as an ordinary
        // bone.
        return;
    }
    DisplayData data;
    data.type = DisplayType::Particle;
    data.name = engine::FileUtils::sharedFileUtils()->fullPathForFilename("map/" + f.text + ".plist");
    engine::DisplayManager* displays = bone->getDisplayManager();
    // Index -1 appends, so the new display is the last one: with two displays already on the bone
    // it becomes index 2 of three.
    displays->addDisplay(data, -1);
    displays->changeDisplayByIndex(static_cast<int>(displays->getDisplayCount()) - 1, true);
    bone->setIgnoreMovementBoneData(true);
    // The particle loop of update() steps the bone; its parent bone must not
    // step it a second time.
    bone->setUpdatedApart(true);

    CRVParticleBoneInfo info;
    // The id counts only from three matched fields and the parent only from four. A shorter name
    // leaves -1 and null, and a parent name that finds no bone leaves null as well.
    info.id = f.count >= 3 ? f.id : -1;
    info.bone = bone;
    // Mode T in either case lets the system run from the start. With another mode it is stopped
    // here and waits for resetParticle or resetParticleById.
    info.keepRunning = f.mode == 'T' || f.mode == 't';
    info.particleSystem = particlesOf(displays->getCurrentDisplay());
    if (info.particleSystem && !info.keepRunning) info.particleSystem->stopSystem();
    info.parentBone = f.count >= 4 ? getBone(f.parent) : nullptr;
    if (info.parentBone) {
        // The offset is the bone's place seen from the parent, as both stand at set-up: the
        // inverse of the parent's transform applied to the bone's translation. With a parent
        // merely shifted to (10, 0) and the bone at (14, 3) it is (4, 3).
        const AffineTransform& t = bone->getNodeToArmatureTransform();
        info.offset = info.parentBone->getNodeToArmatureTransform().invert().apply(Point(t.tx, t.ty));
    }
    info.zOrder = bone->getZOrder();
    // This tag makes the top-bone loop of update() leave the bone to the particle loop.
    bone->setTag(kParticleBoneTag);
    m_particleBones.push_back(info);
}

void Lua_Armature::update(float dt) {
    // Code run by the step may release the armature; the reference held here keeps its members
    // valid until the method returns.
    engine::RefPtr<Lua_Armature> keep(this);
    prefetchBones();
    if (getAnimation()) getAnimation()->update(dt);
    const std::vector<Bone*>& bones = getTopBones();
    const size_t count = bones.size();
    for (size_t i = 0; i < bones.size(); ++i) {
        // Stepping a bone can add or remove top bones. A size other than the one at the start ends
        // the loop, and the remaining top bones are not stepped in this frame; the particle bones
        // below still are.
        if (bones.size() != count) {
            std::printf("error:array modified in iteration!\n");
            break;
        }
        if (bones[i]->getTag() != kParticleBoneTag) bones[i]->update(dt);
    }
    // These come after the ordinary bones, so that an ordinary parent bone already has its
    // transform for this frame when it is copied.
    for (CRVParticleBoneInfo& p : m_particleBones) {
        if (p.bone->getZOrder() != p.zOrder) p.bone->setZOrder(p.zOrder);
        // Without a parent the bone is stepped by its own update, in place of the top-bone loop
        // that skipped it.
        if (!p.parentBone) {
            p.bone->update(dt);
            continue;
        }
        const AffineTransform offset = AffineTransform::make(1, 0, 0, 1, p.offset.x, p.offset.y);
        // The offset is applied first and the parent's transform second, so the offset scales and
        // turns with the parent: (4, 3) under a parent scaled by 2 at (10, 0) lands at (18, 6).
        // updateDisplay is called instead of update, so that the display takes the transform set
        // here.
        p.bone->setNodeToArmatureTransform(offset.concat(p.parentBone->getNodeToArmatureTransform()));
        p.bone->updateDisplay(dt);
    }
}

void Lua_Armature::draw() {
    qelShaderFlashBlendCommon* common = qelShaderFlashBlendCommon::sharedShaderFlashBlendCommon();
    // The sketch flag sits on the shared program object, so it is raised just around this draw.
    // Left on, it would carry over to whatever draws next with that program.
    if (getSketch()) common->setSketch(true);
    Armature::draw();
    if (getSketch()) common->setSketch(false);
}

// --- rate and time ---

void Lua_Armature::setAnimationRate(float rate) {
    // A negative rate is taken as 0. The plain rate is stored and the engine gets it times the
    // base scale, so 1.5 on 30-frame data sets 1.5 * 0.5 = 0.75.
    if (rate < 0) rate = 0;
    m_fAnimationRate = rate;
    setAnimationScale(rate * m_fBaseAnimationScale);
}

// Only the frame-rate part of the scale remains after this, so the movement runs at the speed it
// was made for.
void Lua_Armature::resetAnimationRate() {
    m_fAnimationRate = 1.0f;
    setAnimationScale(m_fBaseAnimationScale);
}

int Lua_Armature::getFrameRate() const {
    // Without armature data 60 is used, the frame rate for which the base scale is 1.
    return getArmatureData() ? getArmatureData()->frameRate : 60;
}

namespace {
// Null stands alike for no animation, no animation data and no movement of that name. The query
// methods turn it into 0 or false, and the methods that play by name refuse on it.
const engine::MovementData* movementOf(const Armature& a, const std::string& name) {
    const engine::AnimationData* data = a.getAnimation() ? a.getAnimation()->getAnimationData() : nullptr;
    return data ? data->getMovement(name) : nullptr;
}
} // namespace

float Lua_Armature::getAnimationTime(const std::string& movement) const {
    const engine::MovementData* m = movementOf(*this, movement);
    // The duration counts frames and becomes seconds at the current rate: 45 frames of 30-frame
    // data at rate 1.5 last 45 / 30 / 1.5 = 1 second. An unknown movement gives 0.
    return m ? m->duration * getPerFrameTimeWithRate() : 0.0f;
}

// The length in frames does not depend on the rate, unlike getAnimationTime.
int Lua_Armature::getAnimationFrame(const std::string& movement) const {
    const engine::MovementData* m = movementOf(*this, movement);
    return m ? m->duration : 0;
}

bool Lua_Armature::getAnimationLoop(const std::string& movement) const {
    const engine::MovementData* m = movementOf(*this, movement);
    return m && m->loop;
}

std::vector<std::string> Lua_Armature::getAnimationNames() const {
    return getAnimation() ? getAnimation()->getMovementNames() : std::vector<std::string>();
}

bool Lua_Armature::isPause() const {
    return getAnimation() && getAnimation()->isPause();
}

bool Lua_Armature::playAnimation(const std::string& movement) {
    // The name is checked before anything is played, so after false the current movement goes on
    // undisturbed.
    if (!movementOf(*this, movement)) return false;
    getAnimation()->play(movement, -1, -1, -1, engine::kTweenEasingOwn);
    return true;
}

// --- child armatures ---

bool Lua_Armature::playChildArmatureAnimation(const std::string& boneName, const std::string& movement) {
    Armature* child = getArmatureDisplay(boneName);
    // False covers a missing bone, a bone without a child armature and a movement the child does
    // not have.
    if (!child || !movementOf(*child, movement)) return false;
    child->getAnimation()->play(movement);
    return true;
}

// The int only selects this overload and is not read. The child's first movement is played, and a
// child without movements gives false.
bool Lua_Armature::playChildArmatureAnimation(const std::string& boneName, int) {
    Armature* child = getArmatureDisplay(boneName);
    if (!child || child->getAnimation()->getMovementCount() < 1) return false;
    child->getAnimation()->playByIndex(0);
    return true;
}

Armature* Lua_Armature::getArmatureDisplay(const std::string& boneName) const {
    Bone* bone = getBone(boneName);
    return bone ? bone->getChildArmature() : nullptr;
}

// --- particles ---

void Lua_Armature::resetParticle() {
    for (CRVParticleBoneInfo& p : m_particleBones) {
        // The mark is set as well as the system restarted, so that a later recoverParticle starts
        // it again too.
        p.keepRunning = true;
        if (p.particleSystem) p.particleSystem->resetSystem();
    }
}

void Lua_Armature::stopParticle() {
    // keepRunning is left alone, so recoverParticle can still tell which systems are to start
    // again.
    for (CRVParticleBoneInfo& p : m_particleBones)
        if (p.particleSystem) p.particleSystem->stopSystem();
}

void Lua_Armature::recoverParticle() {
    // Brings each system to the state keepRunning asks for. After resetParticle and then
    // stopParticle they run again, while one that was neither named with mode T nor reset stays
    // stopped.
    for (CRVParticleBoneInfo& p : m_particleBones) {
        if (!p.particleSystem) continue;
        if (p.keepRunning)
            p.particleSystem->resetSystem();
        else
            p.particleSystem->stopSystem();
    }
}

void Lua_Armature::resetParticleById(int id) {
    // The search ends at the first entry with this id, even if other bones carry the same one.
    // Bones named without an id share -1.
    for (CRVParticleBoneInfo& p : m_particleBones)
        if (p.id == id) {
            p.keepRunning = true;
            if (p.particleSystem) p.particleSystem->resetSystem();
            return;
        }
}

void Lua_Armature::stopParticleById(int id) {
    for (CRVParticleBoneInfo& p : m_particleBones)
        if (p.id == id) {
            // As in stopParticle the mark is untouched, so a marked system starts again at the
            // next recoverParticle.
            if (p.particleSystem) p.particleSystem->stopSystem();
            return;
        }
}

// --- displays ---

bool Lua_Armature::changeDisplay(const std::string& boneName, const DisplayData& data, int index) {
    Bone* bone = getBone(boneName);
    if (!bone) return false;
    bone->getDisplayManager()->addDisplay(data, index);
    // The count is read after the add. With three displays then on the bone, index -1 or 7 shows
    // the last one, index 2, and index 1 shows index 1.
    const int shown = index < 0 || static_cast<size_t>(index) >= bone->getDisplayManager()->getDisplayCount()
                          ? static_cast<int>(bone->getDisplayManager()->getDisplayCount()) - 1
                          : index;
    bone->changeDisplayByIndex(shown, true);
    return true;
}

bool Lua_Armature::changeTextureDisplay(const std::string& boneName, const std::string& textureName,
                                        int index) {
    // changeDisplay tests the bone as well; the test here is for the log line, which the armature
    // and particle forms do not write.
    if (!getBone(boneName)) {
        engine::log("!!!Can not find Bone(%s) of %s", boneName.c_str(), getName().c_str());
        return false;
    }
    DisplayData data;
    data.type = DisplayType::Sprite;
    data.name = textureName;
    return changeDisplay(boneName, data, index);
}

bool Lua_Armature::changeArmtureDisplay(const std::string& boneName, const std::string& armatureName,
                                        int index) {
    DisplayData data;
    data.type = DisplayType::Armature;
    data.name = armatureName;
    return changeDisplay(boneName, data, index);
}

// A system added this way gets no entry in m_particleBones, so the reset, stop and recover methods
// do not reach it and update() gives it no parent offset.
bool Lua_Armature::changeParticleDisplay(const std::string& boneName, const std::string& plistName,
                                         int index) {
    DisplayData data;
    data.type = DisplayType::Particle;
    data.name = plistName;
    return changeDisplay(boneName, data, index);
}

// --- environment and geometry ---

void Lua_Armature::setEnvironmentNode(engine::Node* node) {
    // The node is kept in the shared data manager, so one environment node serves all armatures
    // and a new one replaces it for each of them.
    engine::ArmatureDataManager::sharedArmatureDataManager()->setEnvironmentNode(node);
}

engine::Node* Lua_Armature::getEnvironmentNode() {
    return engine::ArmatureDataManager::sharedArmatureDataManager()->getEnvironmentNode();
}

// Mirrors a plain node by the sign of its horizontal scale: 1.5 becomes -1.5, and a second call
// undoes it. Armatures, bones and null are left unchanged.
void Lua_Armature::correctChildDirection(engine::Node* node) {
    if (!node || dynamic_cast<Armature*>(node) || dynamic_cast<Bone*>(node)) return;
    node->setScaleX(-node->getScaleX());
}

// Looks in two steps, first for the child armature on this armature's bone and then for the bone
// inside that child. Null means that one of the steps found nothing.
Bone* Lua_Armature::getDisplayBone(const std::string& boneName, const std::string& childBoneName) const {
    Armature* child = getArmatureDisplay(boneName);
    return child ? child->getBone(childBoneName) : nullptr;
}

Point Lua_Armature::getDisplayBonePosition(const std::string& boneName,
                                           const std::string& childBoneName) const {
    return getDisplayBonePosition(getDisplayBone(boneName, childBoneName));
}

// The result is the translation within the bone's own armature, so for a bone of a child armature
// it is in the child's space, not in this one's.
Point Lua_Armature::getDisplayBonePosition(Bone* bone) {
    if (!bone || !bone->getArmature()) return Point();
    const AffineTransform& t = bone->getNodeToArmatureTransform();
    return Point(t.tx, t.ty);
}

float Lua_Armature::addChildToBoneInScale(engine::Node* node, const std::string& boneName, int zOrder) {
    Bone* bone = getBone(boneName);
    if (!node || !bone) return 0;
    // The scale is content width over drawn width, which cancels the stretching of the display for
    // the added node: content 100 wide and drawn 200 wide gives 0.5. A drawn width of 0 would
    // divide by zero and gives 1 instead. When the node or bone is missing, 0 is returned and
    // nothing is added.
    const float width = bone->getDisplayManager()->getBoundingBox().size.width;
    const float scale = width != 0 ? bone->getDisplayManager()->getContentSize().width / width : 1.0f;
    node->setScale(scale);
    bone->addChild(node, zOrder);
    return scale;
}

Rect Lua_Armature::getBoneRectInNode(const std::string& boneName, engine::Node* node) const {
    Bone* bone = getBone(boneName);
    if (!bone) return Rect();
    // The bone's box is in armature space. It is taken to world space and, if a node is given, on
    // into that node's space; without a node the result stays in world coordinates.
    AffineTransform t = nodeToWorldTransform();
    if (node) t = t.concat(node->worldToNodeTransform());
    return t.applyRect(bone->getBoundingBox());
}

// --- script members ---

int Lua_Armature::_Lua_restart(lua_State*) {
    restart();
    return 0;
}

int Lua_Armature::_Lua_playAnimation(lua_State* L) {
    // lua_tostring would also accept a number, so the type is tested first and anything but a
    // string is ignored. No value goes back, so the script does not learn whether the movement
    // exists.
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    playAnimation(lua_tostring(L, 1));
    return 0;
}

int Lua_Armature::_Lua_setGray(lua_State* L) {
    setGray(lua_tobooleanEx(L, 1));
    return 0;
}

int Lua_Armature::luaIsGray(lua_State* L) {
    lua_pushboolean(L, isGray());
    return 1;
}

int Lua_Armature::_lua_stop(lua_State*) {
    stop();
    return 0;
}

int Lua_Armature::_lua_setAnimationRate(lua_State* L) {
    // A missing or nil argument means rate 1; a value that cannot be read as a number raises a Lua
    // error.
    setAnimationRate(static_cast<float>(luaL_optnumber(L, 1, 1.0)));
    return 0;
}

int Lua_Armature::_lua_getAnimationTime(lua_State* L) {
    // A number is pushed in each case, 0 for a missing name or an unknown movement.
    lua_pushnumber(L, lua_type(L, 1) == LUA_TSTRING ? getAnimationTime(lua_tostring(L, 1)) : 0.0);
    return 1;
}

namespace {
// (bone name, display name, index) -> pushes whether it succeeded.
template <class F> int changeDisplayFromScript(lua_State* L, F&& change) {
    // Both names must be strings; otherwise the script gets false and change is not called.
    if (lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // A missing index means 0, the first display, while -1 from the script appends a new one.
    const int index = static_cast<int>(luaL_optinteger(L, 3, 0));
    lua_pushboolean(L, change(lua_tostring(L, 1), lua_tostring(L, 2), index));
    return 1;
}
} // namespace

int Lua_Armature::_lua_changeTextureDisplay(lua_State* L) {
    return changeDisplayFromScript(
        L, [this](const char* b, const char* n, int i) { return changeTextureDisplay(b, n, i); });
}

int Lua_Armature::_lua_changeArmtureDisplay(lua_State* L) {
    return changeDisplayFromScript(
        L, [this](const char* b, const char* n, int i) { return changeArmtureDisplay(b, n, i); });
}

int Lua_Armature::_lua_changeParticleDisplay(lua_State* L) {
    return changeDisplayFromScript(
        L, [this](const char* b, const char* n, int i) { return changeParticleDisplay(b, n, i); });
}
