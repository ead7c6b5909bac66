/*
 * Builds a battle sprite on an armature: it loads the resource named by the configuration, reads
 * collision boxes, plug-ins and shoot points from bone names, and reports movement events as
 * action ids. Configuration comes first, since it loads the resource that initialisation then
 * uses; initialisation fills the three bone maps that the position queries and the per-frame
 * update read. changeAction looks up a movement in the shared action table and plays it, and the
 * armature's movement events come back through onMovementEvent to the finish callbacks. The
 * destructor gives back each resource under the name remembered at loading.
 */
#include "src/battle/units/Lua_ArmSprite.h"

#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptUserdata.h"
#include "src/battle/units/ArmatureActionEvent.h"
#include "src/battle/units/ArmatureBoneNames.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/binding/NodeMethods.h"
#include "src/core/audio/CRVAnimationBankManager.h"
#include "src/core/audio/CRVBankResourceManager.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

using engine::AffineTransform;
using engine::Bone;
using engine::Point;
using engine::Rect;

namespace {
// Side of the square collision box given to a sprite whose armature fails to initialise.
constexpr float kDefaultCollisionSide = 250;

// The translation part of the transform is where the bone's own (0, 0) lands in armature space.
Point originOf(const Bone* bone) {
    const AffineTransform& t = bone->getNodeToArmatureTransform();
    return Point(t.tx, t.ty);
}

AffineTransform translation(const Point& p) {
    return AffineTransform::make(1, 0, 0, 1, p.x, p.y);
}
} // namespace

const char Lua_ArmSprite::className[] = "ArmSprite";

Lua_ArmSprite::Lua_ArmSprite() = default;

// The plain init runs first, then initConfig loads the resource before the armature is built from
// it. Virtual calls made here reach this class's versions, not those of a derived class. Without a
// string argument the sprite has no configuration and no armature.
Lua_ArmSprite::Lua_ArmSprite(lua_State* L) {
    init();
    if (lua_type(L, 1) == LUA_TSTRING) {
        const std::string name = lua_tostring(L, 1);
        initConfig(name);
        const std::string armature =
            ArmatureResourceManager::getTureName(qelGetArmatureNameBySpriteName(name));
        init(armature, armature);
    }
    autorelease();
}

// The resources are given back under the names they were loaded by: the
// configuration may be gone when the sprite is.
Lua_ArmSprite::~Lua_ArmSprite() {
    disconnectAll();
    ArmatureResourceManager* resources = ArmatureResourceManager::share();
    // The extra resource is given back only when initAnimation has loaded one.
    if (m_bExtraArmature) resources->removeArmatureResource(m_sExtraArmatureResource);
    if (!m_sConfigName.empty()) resources->removeArmatureResource(m_sArmatureResource);
}

int Lua_ArmSprite::pushMeToLua(lua_State* L) {
    Lunar<Lua_ArmSprite>::push(L, this, false);
    return 1;
}

bool Lua_ArmSprite::init() {
    return Lua_Armature::init();
}

bool Lua_ArmSprite::init(const std::string& name) {
    return init(name, name);
}

// --- resources ---

std::string Lua_ArmSprite::qelGetArmatureNameBySpriteName(const std::string& spriteName) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    CRVSpriteConfigItem* item = set ? set->find(spriteName) : nullptr;
    if (!item) {
        engine::log("error: can't find the armature resource");
        // An unknown sprite name is used as the armature name itself, so callers get a name to
        // try, not an error.
        return spriteName;
    }
    const std::string custom = item->getString("sCustomArm", 1, "");
    return custom.empty() ? spriteName : custom;
}

bool Lua_ArmSprite::qelLoadArmatureRes(const std::string& spriteName) {
    return ArmatureResourceManager::share()->loadArmatureResource(qelGetArmatureNameBySpriteName(spriteName));
}

bool Lua_ArmSprite::qelUnLoadArmatureRes(const std::string& spriteName) {
    return ArmatureResourceManager::share()->removeArmatureResource(
        qelGetArmatureNameBySpriteName(spriteName));
}

// Holds at most one extra armature resource. Names are compared after resolving, so two sprite
// names that share one custom armature cause no reload; otherwise the earlier resource is given
// back before the next is loaded.
void Lua_ArmSprite::initAnimation(const std::string& spriteName) {
    if (m_bExtraArmature) {
        const std::string before =
            ArmatureResourceManager::getTureName(qelGetArmatureNameBySpriteName(m_sExtraArmatureName));
        const std::string after =
            ArmatureResourceManager::getTureName(qelGetArmatureNameBySpriteName(spriteName));
        if (before == after) return;
        ArmatureResourceManager::share()->removeArmatureResource(m_sExtraArmatureResource);
    }
    m_sExtraArmatureResource = qelGetArmatureNameBySpriteName(spriteName);
    ArmatureResourceManager::share()->loadArmatureResource(m_sExtraArmatureResource);
    m_bExtraArmature = true;
    m_sExtraArmatureName = spriteName;
}

void Lua_ArmSprite::loadAnimationBank(const std::string& movement) {
    StructAnimationBank* entry = CRVAnimationBankManager::share()->getAnimationBank(movement);
    if (!entry) return;
    for (const std::string& bank : entry->banks)
        CRVBankResourceManager::share()->load(movement, bank, CRVBankResourceManager::EFFECT);
}

// Meant to run once per sprite: a second call would overwrite m_sArmatureResource, and the
// destructor could then give back only the later resource.
void Lua_ArmSprite::initConfig(const std::string& name) {
    if (!m_sConfigName.empty()) ENGINE_ASSERT(false, "error: qel can't initConfig twice");
    setName(name);
    m_sArmatureResource = qelGetArmatureNameBySpriteName(name);
    ArmatureResourceManager::share()->loadArmatureResource(m_sArmatureResource);
}

// --- initialisation and bone conventions ---

bool Lua_ArmSprite::init(const std::string& armatureName, const std::string& animationName) {
    // The maps hold bone pointers of the previous armature, so they are emptied before another one
    // is built.
    m_plugIns.clear();
    m_collisions.clear();
    m_shootPoints.clear();
    const bool ok = Lua_Armature::init(armatureName, animationName);
    if (ok) {
        readBoneConventions();
        // Makes plug-in 4 a twin of plug-in 2. It needs the maps just read, and does nothing when
        // the armature declares its own 4 or has no 2.
        addContrastPlugIn(4, 2, -1);
    } else {
        // Even a failed initialisation leaves collision box 0 in place, so size and offset can
        // still be worked out; the caller still gets false.
        Bone* bone = Bone::create("Collision");
        engine::DisplayData box;
        box.type = engine::DisplayType::Box;
        box.boxSize = engine::Size(kDefaultCollisionSide, kDefaultCollisionSide);
        bone->getDisplayManager()->addDisplay(box, -1);
        bone->changeDisplayByIndex(0, true);
        addBone(bone, "");
        bone->update(0);
        bone->setContentSize(box.boxSize);
        m_collisions[0] = {0, bone, Rect(), nullptr};
    }
    // Comes after the collision map is filled, because the offset is taken from it.
    updateOffsetPoint();
    m_soundPlayer.loadAnimationAnimationSound(animationName);
    return ok;
}

// Sorts bones by name into the three maps. A name such as PlugIn_4_arm carries an id and a parent
// bone; the bare names Collision and ShootPoint mean id 0. When a named parent is not found,
// parentBone stays null and the bone's own transform is used.
void Lua_ArmSprite::readBoneConventions() {
    using namespace ArmatureBoneNames;
    for (const auto& [name, bone] : getBoneDic()) {
        if (name == "Collision") {
            m_collisions[0] = {0, bone, Rect(), nullptr};
            bone->setStringTag(name);
        } else if (Fields c = matchIdAndParent(name, "Collision_"); c.count >= 1) {
            CRVColliderBoneInfo info{c.id, bone, Rect(), nullptr};
            if (Bone* parent = c.count >= 2 ? getBone(c.parent) : nullptr) {
                // The box is kept in the parent's space so that it can follow the parent later.
                // With a parent merely shifted by (10, 20), a box at (15, 50) is stored at (5,
                // 30); once the parent is at (40, 20), getCollisionRect puts it at (45, 50).
                info.rect = parent->getNodeToArmatureTransform().invert().applyRect(bone->getBoundingBox());
                info.parentBone = parent;
            }
            m_collisions[c.id] = info;
            bone->setStringTag(name);
        } else if (Fields p = matchIdAndParent(name, "PlugIn_"); p.count >= 1) {
            CRVPluginBoneInfo info{p.id, bone, Point(), nullptr, true};
            if (Bone* parent = p.count >= 2 ? getBone(p.parent) : nullptr) {
                // The same inverse step for a point; update turns the offset back into armature
                // space each frame.
                info.offset = parent->getNodeToArmatureTransform().invert().apply(originOf(bone));
                info.parentBone = parent;
            }
            m_plugIns[p.id] = info;
            bone->setStringTag(name);
        } else if (name == "ShootPoint") {
            m_shootPoints[0] = bone;
            bone->setStringTag("ShootPoint");
        } else if (Fields s = matchId(name, "ShootPoint_"); s.count == 1) {
            m_shootPoints[s.id] = bone;
            bone->setStringTag("ShootPoint");
        }
    }
}

void Lua_ArmSprite::updateOffsetPoint() {
    // Box -1, when declared, takes precedence over box 0 for the sprite's size and anchor; with
    // neither, the base class decides.
    int box = 0;
    if (m_collisions.count(-1))
        box = -1;
    else if (!m_collisions.count(0))
        return Lua_Armature::updateOffsetPoint();
    const Rect rect = getCollisionRect(nullptr, box);
    setContentSize(rect.size);
    const Point offset(-rect.origin.x, -rect.origin.y);
    setOffsetPoint(offset);
    // The anchor is the armature's origin as a fraction of the box: a 100 by 200 box starting at
    // (-50, -10) gives the offset (50, 10) and the anchor (0.5, 0.05). A zero side gives 0 for
    // that axis. It is saved so that resetAnchorPoint can restore it.
    m_savedAnchor = Point(rect.size.width != 0 ? offset.x / rect.size.width : 0,
                          rect.size.height != 0 ? offset.y / rect.size.height : 0);
    setAnchorPoint(m_savedAnchor);
}

// --- update and movements ---

void Lua_ArmSprite::update(float dt) {
    // This reference keeps the sprite alive to the end of the update, even if something run by the
    // base update releases it.
    engine::RefPtr<Lua_ArmSprite> keep(this);
    Lua_Armature::update(dt);
    for (auto& [id, p] : m_plugIns) {
        // Runs after the base update, so it uses the parent's transform of this frame. Plug-ins
        // without a parent keep the transform the armature gave them.
        if (!p.parentBone) continue;
        const AffineTransform& parent = p.parentBone->getNodeToArmatureTransform();
        // Both forms place the origin alike, but positionOnly drops the parent's rotation and
        // scale. For a parent at (10, 0) scaled by 2 and an offset of (5, 0), the origin is (20,
        // 0) either way; only the second form also passes the scale of 2 to what hangs there.
        p.bone->setNodeToArmatureTransform(p.positionOnly ? translation(parent.apply(p.offset))
                                                          : translation(p.offset).concat(parent));
        p.bone->updateDisplay(dt);
    }
    engine::ArmatureAnimation* animation = getAnimation();
    // Animation sounds stand still while the movement is paused or complete.
    if (animation && !animation->isPause() && !animation->isComplete())
        m_soundPlayer.update(dt, getAnimationScale() * 60 * m_fRealTimeScale);
}

bool Lua_ArmSprite::playAnimation(const std::string& movement) {
    const bool ok = Lua_Armature::playAnimation(movement);
    if (ok) {
        m_sPlayingAnimation = movement;
        engine::ArmatureAnimation* animation = getAnimation();
        // Dropping the earlier connection first keeps repeated plays from reporting one event
        // several times.
        animation->movementEvent.disconnect(this);
        animation->movementEvent.connect(this,
                                         [this](engine::Armature*, engine::MovementEventType type,
                                                const std::string& name) { onMovementEvent(type, name); });
    }
    // Reads m_sPlayingAnimation, so it has to follow the assignment above.
    initAnimationRealTimeScale();
    m_soundPlayer.setCurrentAction(movement, static_cast<float>(getAnimationFrame(movement)));
    return ok;
}

void Lua_ArmSprite::onMovementEvent(engine::MovementEventType type, const std::string& movement) {
    switch (type) {
    case engine::MovementEventType::Start:
        onAnimationStart(movement);
        break;
    case engine::MovementEventType::Complete:
        onAnimationComplete(movement);
        break;
    case engine::MovementEventType::LoopComplete:
        onAnimationLoopComplete(movement);
        break;
    }
}

void Lua_ArmSprite::initAnimationRealTimeScale() {
    const int frames = getAnimationFrame(m_sPlayingAnimation);
    // A looping movement of 31 frames gives 31 / 30, about 1.033. One frame or none gives 1, which
    // also avoids dividing by zero.
    m_fRealTimeScale = getAnimationLoop(m_sPlayingAnimation) && frames > 1 ? frames / (frames - 1.0f) : 1.0f;
}

void Lua_ArmSprite::onAnimationComplete(const std::string& movement) {
    if (!m_pActionTable) return;
    const int id = m_pActionTable->get(movement);
    // The table answers -1 for a movement that belongs to no action; such movements end without a
    // callback.
    if (id != -1) onActionFinish(nullptr, id);
}

void Lua_ArmSprite::onAnimationLoopComplete(const std::string& movement) {
    // Unlike onAnimationComplete, this passes the id on even when it is -1, so overrides must
    // accept that.
    if (m_pActionTable) onActionLoopFinish(nullptr, m_pActionTable->get(movement));
}

void Lua_ArmSprite::onActionFinish(engine::Node*, int actionId) {
    // Clearing the current action lets changeAction start the same id again. A held action stays
    // current after it finishes, so asking for it again is ignored.
    if (actionId != m_nHeldAction && isActionValid(actionId)) m_nCurrentAction = -1;
}

// Asking for the action already current does nothing, so a running movement is not restarted. A
// different action that plays ends any hold: with 3 current and held, changing to 5 leaves 5
// current and nothing held.
void Lua_ArmSprite::changeAction(int actionId) {
    if (!m_pActionTable || actionId == m_nCurrentAction) return;
    if (playAnimation(m_pActionTable->get(actionId))) {
        m_nCurrentAction = actionId;
        if (m_nHeldAction != actionId) m_nHeldAction = -1;
    } else {
        // A movement that cannot be played is reported as finished at once, so an override waiting
        // for the end is still called. For an id with no valid movement, the current action stays
        // as it was.
        onActionFinish(nullptr, actionId);
    }
}

bool Lua_ArmSprite::isActionValid(const std::string& movement) const {
    const engine::AnimationData* data = getAnimation() ? getAnimation()->getAnimationData() : nullptr;
    // A movement is valid only if the animation data in use contains it; an empty name or a sprite
    // without an animation gives false.
    return !movement.empty() && data && data->getMovement(movement);
}

bool Lua_ArmSprite::isActionValid(int actionId) const {
    if (!m_pActionTable || actionId == -1) return false;
    return isActionValid(m_pActionTable->get(actionId));
}

bool Lua_ArmSprite::isActionLoop(int actionId) const {
    return m_pActionTable && getAnimationLoop(m_pActionTable->get(actionId));
}

void Lua_ArmSprite::recover() {
    setColor(engine::kWhite3B);
    setRotation(0);
    setOpacity(255);
    setPosition(Point(0, 0));
    setScale(1.02f);
    setVisible(true);
    // With both ids at -1, the first changeAction after reuse is not taken for a repeat.
    m_nCurrentAction = m_nHeldAction = -1;
}

// --- collision boxes, plug-ins, shoot points ---

AffineTransform Lua_ArmSprite::armatureToNode(engine::Node* node) const {
    if (!node) return AffineTransform();
    // The left transform applies first: out to world space, then into the node's space.
    return nodeToWorldTransform().concat(node->worldToNodeTransform());
}

Bone* Lua_ArmSprite::getCollision(int id) const {
    auto it = m_collisions.find(id);
    return it == m_collisions.end() ? nullptr : it->second.bone;
}

Rect Lua_ArmSprite::getCollisionRect(engine::Node* node, int id) const {
    auto it = m_collisions.find(id);
    if (it == m_collisions.end()) return Rect();
    const CRVColliderBoneInfo& c = it->second;
    // A box with a parent is rebuilt from the parent's present transform; one without uses its
    // bone's current bounds.
    const Rect rect = c.parentBone ? c.parentBone->getNodeToArmatureTransform().applyRect(c.rect)
                                   : c.bone->getBoundingBox();
    return node ? armatureToNode(node).applyRect(rect) : rect;
}

std::vector<Rect> Lua_ArmSprite::getAllCollisionRect(engine::Node* node) const {
    std::vector<Rect> rects;
    for (const auto& [id, c] : m_collisions)
        rects.push_back(getCollisionRect(node, id));
    return rects;
}

Bone* Lua_ArmSprite::getPlugIn(int id) const {
    auto it = m_plugIns.find(id);
    return it == m_plugIns.end() ? nullptr : it->second.bone;
}

Point Lua_ArmSprite::getPlugInPosition(int id, int to) const {
    Bone* bone = getPlugIn(id);
    // A missing plug-in and an unknown target space both give (0, 0), so callers cannot tell them
    // from a real position there; getPlugIn shows whether the id exists.
    if (!bone || (to != 1 && to != 2)) return Point();
    const Point origin = originOf(bone);
    return to == 1 ? origin : nodeToWorldTransform().apply(origin);
}

Point Lua_ArmSprite::getPlugInPositionInNode(int id, engine::Node* node) const {
    Bone* bone = getPlugIn(id);
    // With a null node the point stays in armature space.
    return bone ? armatureToNode(node).apply(originOf(bone)) : Point();
}

void Lua_ArmSprite::addChildToPlugIn(int id, engine::Node* node) {
    if (Bone* bone = getPlugIn(id); bone && node) bone->addChild(node);
}

void Lua_ArmSprite::clearPlugIn(int id) {
    if (Bone* bone = getPlugIn(id)) bone->removeAllChildrenWithCleanup(true);
}

bool Lua_ArmSprite::addContrastPlugIn(int newId, int sourceId, int) {
    auto source = m_plugIns.find(sourceId);
    // A plug-in that already exists is never replaced.
    if (m_plugIns.count(newId) || source == m_plugIns.end()) return false;
    const CRVPluginBoneInfo from = source->second;
    const std::string name = "PlugIn_" + std::to_string(newId) +
                             (from.parentBone ? "_" + from.parentBone->getName() : std::string());
    Bone* bone = Bone::create(name);
    // The map entry is made only once the armature has accepted the bone, so a refused bone leaves
    // m_plugIns unchanged.
    if (!addBone(bone, "")) return false;
    bone->setStringTag(name);
    // The twin takes the source's parent and offset, so with a parent, update places both at the
    // same point, while each bone keeps its own children.
    m_plugIns[newId] = {newId, bone, from.offset, from.parentBone, from.positionOnly};
    return true;
}

Bone* Lua_ArmSprite::getShootPoint(int id) const {
    auto it = m_shootPoints.find(id);
    return it == m_shootPoints.end() ? nullptr : it->second;
}

Point Lua_ArmSprite::getShootPointPosition(engine::Node* node, int id) const {
    Bone* bone = getShootPoint(id);
    return bone ? armatureToNode(node).apply(originOf(bone)) : Point();
}

// --- copying ---

engine::Object* Lua_ArmSprite::copyWithZone(engine::CopyZone* zone) {
    // A target supplied in the zone is filled in place when it is a Lua_ArmSprite; otherwise a new
    // sprite is made, initialised without an armature.
    Lua_ArmSprite* target = zone && zone->object ? dynamic_cast<Lua_ArmSprite*>(zone->object) : nullptr;
    const bool made = target == nullptr;
    if (made) {
        target = new Lua_ArmSprite();
        target->init();
    }
    engine::CopyZone into{target};
    Lua_Armature::copyWithZone(&into);
    // Children are copied only into a sprite made here; a supplied target gets none from this
    // step.
    if (made) copyAllSpriteChild(target);
    return target;
}

// --- script members ---

int Lua_ArmSprite::_lua_CollisionSize(lua_State* L) {
    // Converting into the sprite's own space cancels its transform out, so the script gets the
    // size without the sprite's scale.
    const Rect r = getCollisionRect(this, 0);
    lua_pushnumber(L, r.size.width);
    lua_pushnumber(L, r.size.height);
    return 2;
}

int Lua_ArmSprite::_lua_addChildToPlugIn(lua_State* L) {
    auto* node = engine::checkScriptArg<engine::Node>(L, 2, "Node");
    // The plug-in id is argument 1 and the node argument 2; a call with an id that is not a number
    // is ignored without an error.
    if (lua_type(L, 1) == LUA_TNUMBER && node) addChildToPlugIn(static_cast<int>(lua_tointeger(L, 1)), node);
    return 0;
}

int Lua_ArmSprite::_lua_clearPlugIn(lua_State* L) {
    if (lua_type(L, 1) == LUA_TNUMBER) clearPlugIn(static_cast<int>(lua_tointeger(L, 1)));
    return 0;
}

// The node's method set, then the armature's and the sprite's members.
Lunar<Lua_ArmSprite>::RegType Lua_ArmSprite::methods[] = {
    LUA_NODE_METHODS,
    LUA_ARM_SPRITE_METHODS,
    {nullptr, nullptr},
};
