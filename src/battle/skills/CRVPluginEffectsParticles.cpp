// The effects that add or take away nodes: particles on the target's
// plug-in bones, the children of the plugin's own bones, and the plugin's
// flight toward an army as it disappears.
#include "src/battle/skills/CRVPluginEffects.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/armature/Bone.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVDataPlug.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

using engine::Node;
using engine::Point;

namespace {

// The plug-in bone index of the record, or 2 when the context has no record. Adding and removing
// both go through here, so a particle is found again only while the record gives the same index.
int plugInOf(const CRVPluginEffectContext& c) {
    return c.record ? c.record->getPluginPositionIndex() : 2;
}

// A relative, additive system of the file, tagged with the file's name.
engine::ParticleSystem* makeParticles(const std::string& file) {
    // A file that yields no particle system gives null, which the callers test before they attach
    // anything.
    engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
    if (!particles) return nullptr;
    particles->setPositionType(engine::ParticlePositionType::Relative);
    particles->setBlendAdditive(true);
    // This tag is the key that removeTagged looks for, so a removal has to pass exactly the same
    // file string as the add.
    particles->setStringTag(file);
    return particles;
}

// Takes away at most one child, the first whose tag matches. A file added twice to a bone
// therefore needs two removals. A missing bone or tag changes nothing.
void removeTagged(lua_CRVSpriteAI* unit, int plugIn, const std::string& tag) {
    engine::Bone* bone = unit->getPlugIn(plugIn);
    if (!bone) return;
    for (Node* child : bone->getChildren()) {
        if (child->getStringTag() != tag) continue;
        // The return follows at once so that the loop does not go on over the bone's children
        // after one of them has been taken out.
        bone->removeChild(child, true);
        return;
    }
}

// Shown for one second, hidden for the next (or the other way round), for
// ever.
void alternate(Node* node, bool showsFirst) {
    // The sequence begins with a delay, so for its first second the node stays as the caller left
    // it. The caller must therefore match the start state to showsFirst: visible for true, hidden
    // for false.
    engine::FiniteTimeAction* first =
        showsFirst ? static_cast<engine::FiniteTimeAction*>(engine::Hide::create()) : engine::Show::create();
    engine::FiniteTimeAction* second =
        showsFirst ? static_cast<engine::FiniteTimeAction*>(engine::Show::create()) : engine::Hide::create();
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), first, engine::DelayTime::create(1.0f), second})));
}

// The army a disappearing plugin flies to: the first enemy army for a
// positive x, else the army the camera follows.
Node* destinationArmy(bool enemy) {
    // For the camera's army the result is null when there is no camera; otherwise it is whatever
    // the camera tracks, which may also be null.
    if (!enemy) {
        CRVCamera* camera = CRVCamera::existing();
        return camera ? camera->getTrackTarget() : nullptr;
    }
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field || field->getLoafers().empty()) return nullptr;
    return field->getLoafers().front();
}

} // namespace

void CRVPluginEffects::addParticle(const CRVPluginEffectContext& c, const std::string& file) {
    // The bone is tested before the particles are made, so that no system is created with nowhere
    // to hang it.
    if (!c.target || !c.target->getPlugIn(plugInOf(c))) return;
    engine::ParticleSystem* particles = makeParticles(file);
    if (!particles) return;
    Lua_Armature::correctChildDirection(particles);
    c.target->addChildToPlugIn(plugInOf(c), particles);
}

void CRVPluginEffects::removeParticle(const CRVPluginEffectContext& c, const std::string& file) {
    if (c.target) removeTagged(c.target, plugInOf(c), file);
}

void CRVPluginEffects::addSurroundParticle(const CRVPluginEffectContext& c, const std::string& file) {
    if (!c.target) return;
    const int plugIn = plugInOf(c);
    // The twin's bone has to be set up before it is looked up by kSurroundPlugIn two lines below.
    c.target->addContrastPlugIn(kSurroundPlugIn, plugIn, -1);
    engine::Bone* front = c.target->getPlugIn(plugIn);
    engine::Bone* back = c.target->getPlugIn(kSurroundPlugIn);
    if (!front || !back) return;
    // The same file is loaded twice because a node can have only one parent, and the front and
    // back bones each need their own.
    engine::ParticleSystem* first = makeParticles(file);
    engine::ParticleSystem* second = makeParticles(file);
    if (!first || !second) return;
    first->setPosition(Point());
    second->setPosition(Point());
    // The second system starts hidden to suit alternate(second, false). The two then take turns:
    // from 0 to 1 s the front one shows, from 1 to 2 s the back one, then the front one again.
    second->setVisible(false);
    front->addChild(first);
    back->addChild(second);
    alternate(first, true);
    alternate(second, false);
}

void CRVPluginEffects::removeSurroundParticle(const CRVPluginEffectContext& c, const std::string& file) {
    if (!c.target) return;
    // Both twins carry the file's name as tag, so one name clears them from the two bones.
    removeTagged(c.target, plugInOf(c), file);
    removeTagged(c.target, kSurroundPlugIn, file);
}

void CRVPluginEffects::cleanBoneAllChildren(const CRVPluginEffectContext& c,
                                            const std::vector<std::string>& bones) {
    if (!c.plugin) return;
    // Names for which the armature has no bone are skipped, and the rest are still cleaned.
    for (const std::string& name : bones)
        if (engine::Bone* bone = c.plugin->getBone(name)) bone->removeAllChildrenWithCleanup(true);
}

// Of value, only the sign of x counts, as the choice of army, while y is the duration of the
// flight in seconds.
void CRVPluginEffects::moveToArmyWhenDisappear(const CRVPluginEffectContext& c, const Point& value) {
    Node* parent = c.plugin ? c.plugin->getParent() : nullptr;
    Node* army = destinationArmy(value.x > 0);
    Node* armyParent = army ? army->getParent() : nullptr;
    if (!parent || !armyParent) return;
    // MoveTo works in the coordinates of the plugin's parent, so the army's position goes from its
    // own parent's space to world space and from there into the plugin's. It is taken once, so the
    // flight does not follow an army that moves on.
    const Point destination =
        parent->convertToNodeSpace(armyParent->convertToWorldSpace(army->getPosition()));
    if (value.x > 0) {
        engine::Director* director = engine::Director::existingDirector();
        if (director && destination.x > director->getWinSize().width) return;
    }
    // c.plugin needs no further test here, since a non-null parent was obtained through it.
    c.plugin->runAction(engine::MoveTo::create(value.y, destination));
}
