/*
 * Takes a potion card from its configuration through drag, drop and cooldown. initPotion fills the
 * card's state and subscribes it to its kind's cooldown notification, and the drag hooks then move
 * a preview sprite and two aiming guides. A drop inside the drop area starts a chain of timed
 * actions: startReleaseShow, createReleaseEffect, addEffectPlugin, executePotion. The last step
 * posts the notification, which reaches runCD on the cards observing that kind, and OnCDEnd closes
 * the cooldown. The cards share one in-use flag, a show number and weak references to the HUD
 * layer and its black cover.
 */
#include "src/ui/lua_RVMagicSprite.h"

#include "src/battle/field/CRVBattleEffectServices.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/binding/NodeMethods.h"
#include "src/core/audio/CRVSound.h"
#include "src/core/audio/lua_CRVSoundCatch.h"
#include "src/ui/lua_SpriteEntries.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ProgressFromTo.h"
#include "engine/ui/ProgressTimer.h"

#include <cmath>
#include <cstdio>

namespace {

// One row per potion kind. The potion name is also the stem of the use sound, the effect names the
// plugin shown at release, and the delay is the number of seconds between that plugin and the
// potion taking effect.
struct KindEntry {
    const char* potion;
    const char* effect;
    float delay;
};

// The kind is the index, so the order of the rows matters. Row 0 stands for no potion. An empty
// effect makes addEffectPlugin show nothing, and a delay of 0 lets the potion act right after the
// jolt.
const KindEntry kKinds[CRVPotionManager::kKinds] = {
    {"", "", 0},
    {"ThunderPotion", "", 0},
    {"DefensePotion", "Potion_Defense", 1.5f},
    {"SoulPotion", "Potion_Soul", 1.7f},
    {"TreatmentPotion", "Potion2_Cure", 1.0f},
    {"CorrotionPotion", "Potion_Etch", 1.5f},
    {"AwakenPotion", "Potion_Wake", 1.5f},
};

constexpr int kParticleLapTag = 100;
constexpr int kFallingPotionTag = 360;
constexpr int kBlackCoverTag = 35001;

// The kind's row; a kind outside the table has none.
const KindEntry* kindEntry(int kind) {
    return kind >= 0 && kind < CRVPotionManager::kKinds ? &kKinds[kind] : nullptr;
}

engine::Node* childWithStringTag(const engine::Node* parent, const char* tag) {
    for (engine::Node* child : parent->getChildren())
        if (child->getStringTag() == tag) return child;
    return nullptr;
}

// Observing, unobserving and posting all build the name here, which keeps them on the same string
// for a kind. snprintf cuts a name longer than 31 characters instead of overrunning the buffer.
std::string cooldownName(int kind) {
    char name[32];
    std::snprintf(name, sizeof name, notification::RunCooldownFormat, kind);
    return name;
}

void tint(engine::Node* node, const engine::Color3B& colour) {
    if (auto* coloured = dynamic_cast<engine::ColorNode*>(node)) coloured->setColor(colour);
}

// A node's position is given in its parent's space, so the parent does the conversion; a node
// without a parent is taken to be in world space already.
engine::Point worldOf(engine::Node* node) {
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

float tileWidth() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize().width : 0;
}

} // namespace

// The in-use flag of one release show: cleared when the show's last step
// has gone, whether it ran to its end or was stopped, unless a later show
// holds the flag by then.
class lua_RVMagicSprite::ShowGuard {
public:
    explicit ShowGuard(unsigned number) : m_uNumber(number) {}
    ~ShowGuard() {
        // If show 4 is still held by an old action when show 5 starts, the number is 5 by the time
        // guard 4 dies, and the flag stays with show 5.
        if (m_uShowNumber == m_uNumber) m_bIsInUsing = false;
    }

private:
    unsigned m_uNumber;
};

const char lua_RVMagicSprite::className[] = "RVMagicSprite";

Lunar<lua_RVMagicSprite>::RegType lua_RVMagicSprite::methods[] = {
    LUA_NODE_METHODS,
    LUA_SPRITE_STANDARD_ENTRIES,
    LUA_SPRITE_ENTRY("setEnableLuaTouch", setEnableLuaTouch),
    {"initPotion", &lua_RVMagicSprite::initPotion},
    {"setAvailable", &lua_RVMagicSprite::setAvailable},
    {nullptr, nullptr},
};

// Plain pointers that keep no card alive: a card is entered by its constructor and must be taken
// out before it is destroyed, which onExit and the destructor both see to.
std::vector<lua_RVMagicSprite*> lua_RVMagicSprite::m_vcCardSprites;
engine::WeakRef<engine::Node> lua_RVMagicSprite::m_pScene;
engine::WeakRef<engine::Node> lua_RVMagicSprite::m_pBlackEffect;
bool lua_RVMagicSprite::m_bIsInUsing = false;
unsigned lua_RVMagicSprite::m_uShowNumber = 0;

std::string lua_RVMagicSprite::potionNameOf(int kind) {
    const KindEntry* entry = kindEntry(kind);
    return entry ? entry->potion : "";
}

std::string lua_RVMagicSprite::effectNameOf(int kind) {
    const KindEntry* entry = kindEntry(kind);
    return entry ? entry->effect : "";
}

float lua_RVMagicSprite::delayTimeOf(int kind) {
    const KindEntry* entry = kindEntry(kind);
    return entry ? entry->delay : 0;
}

lua_RVMagicSprite::lua_RVMagicSprite() {
    initCard();
}

lua_RVMagicSprite::lua_RVMagicSprite(lua_State* L) : CRVDragTouchSprite(L) {
    initCard();
}

lua_RVMagicSprite::~lua_RVMagicSprite() {
    stopObservingCooldown();
    std::erase(m_vcCardSprites, this);
    // These references are shared by the cards, so the end of one card clears them for the others
    // too; hudScene and startReleaseShow look the nodes up again when they are next needed.
    m_pBlackEffect.reset();
    m_pScene.reset();
    if (m_pParticle) m_pParticle->stopAllActions();
    if (m_pMoveSprite) m_pMoveSprite->release();
}

// Runs from both constructors. The search keeps a card from being listed twice if this is called
// again.
void lua_RVMagicSprite::initCard() {
    if (std::find(m_vcCardSprites.begin(), m_vcCardSprites.end(), this) == m_vcCardSprites.end())
        m_vcCardSprites.push_back(this);
}

engine::Object* lua_RVMagicSprite::copyWithZone(engine::CopyZone* zone) {
    if (zone && zone->object) return lua_Sprite::copyWithZone(zone);
    auto* copy = new lua_RVMagicSprite();
    copy->init();
    copySpriteInto(copy, true);
    return copy;
}

int lua_RVMagicSprite::pushMeToLua(lua_State* L) {
    Lunar<lua_RVMagicSprite>::push(L, this, false);
    return 1;
}

int lua_RVMagicSprite::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

// --- entering and leaving ---

void lua_RVMagicSprite::findParts() {
    m_pCDNode = childWithStringTag(this, "CD");
    m_pCDBottom = childWithStringTag(this, "CDBottom");
    m_pBottomConvex = childWithStringTag(this, "BottomConvex");
    m_pBottomConcave = childWithStringTag(this, "BottomConcave");
    m_pBuyPotion = childWithStringTag(this, "BuyPotion");
    m_pIcon = getChildByTag(1);
    // The normal look is measured on an icon as laid out: the icon the card
    // had already (entering the scene again, perhaps shrunk by a cooldown)
    // keeps its measure.
    if (m_pIcon && m_pIcon != m_measuredIcon.get()) {
        m_measuredIcon.reset(m_pIcon);
        m_ptIconScale = engine::Point(m_pIcon->getScaleX(), m_pIcon->getScaleY());
        m_bIconLowered = true;
    }
}

bool lua_RVMagicSprite::hasParts() const {
    return m_pCDNode || m_pCDBottom || m_pBottomConvex || m_pBottomConcave || m_pBuyPotion || m_pIcon;
}

void lua_RVMagicSprite::onEnter() {
    CRVDragTouchSprite::onEnter();
    takeParts();
}

// The parts, the cooldown's particle and the drop area. A card built from
// a scene file enters the scene before its children are built, so its
// configuration takes them again.
void lua_RVMagicSprite::takeParts() {
    findParts();
    attachParticle();
    measureDropArea();
}

// The particle is made once per CD node and stopped at once, so it emits nothing until runCD
// resets it. It starts at the top centre, just inside the border: on a node of 100 by 100 that is
// (50, 93.7), which is also where the lap in runParticle begins and ends.
void lua_RVMagicSprite::attachParticle() {
    if (m_pCDNode && !m_pParticle) {
        const std::string plist =
            engine::FileUtils::sharedFileUtils()->fullPathForFilename("map/SkarvoltWake.plist");
        m_pParticle = engine::ParticleSystem::create(plist);
        if (m_pParticle) {
            m_pParticle->stopSystem();
            m_pParticle->setScale(0.1f);
            const engine::Size size = m_pCDNode->getContentSize();
            m_pParticle->setPosition(engine::Point(size.width * 0.5f, size.height - size.width * 0.063f));
            m_pCDNode->addChild(m_pParticle, 200);
        }
    }
}

// When the HUD or one of the two tagged nodes is not there, the previously measured rectangle
// stays in force.
void lua_RVMagicSprite::measureDropArea() {
    engine::Node* hud = lua_RVBattleField::getGameUILayer();
    engine::Node* holder = hud ? hud->getChildByTag(10000) : nullptr;
    engine::Node* area = holder ? holder->getChildByTag(1000) : nullptr;
    if (area) {
        const engine::Size size = area->getContentSize();
        const engine::Point o = area->convertToWorldSpace(engine::Point(0, 0));
        const engine::Point c = area->convertToWorldSpace(
            engine::Point(size.width * area->getScaleX(), size.height * area->getScaleY()));
        // The box from the area's origin to its far corner.
        m_rectDropArea = engine::Rect(o, engine::Size(c.x - o.x, c.y - o.y));
    }
}

void lua_RVMagicSprite::onExit() {
    CRVDragTouchSprite::onExit();
    // Gives back the reference taken in initPotion. Clearing the pointer keeps the destructor from
    // releasing it a second time and lets a later initPotion make a new preview.
    if (m_pMoveSprite) {
        m_pMoveSprite->release();
        m_pMoveSprite = nullptr;
    }
    stopObservingCooldown();
    auto it = std::find(m_vcCardSprites.begin(), m_vcCardSprites.end(), this);
    if (it != m_vcCardSprites.end()) {
        // Swapping with the last entry makes the removal cheap but changes the order of the
        // remaining cards, so nothing may rely on that order.
        std::iter_swap(it, m_vcCardSprites.end() - 1);
        m_vcCardSprites.pop_back();
    }
}

void lua_RVMagicSprite::observeCooldown() {
    // The old subscription goes first, so a card configured again for another kind stops answering
    // to the former one. m_nObservedKind is kept apart from m_ePotionType because initPotion has
    // already overwritten the latter by the time the old name has to be rebuilt here.
    stopObservingCooldown();
    m_nObservedKind = m_ePotionType;
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(lua_RVMagicSprite::runCD), cooldownName(m_nObservedKind).c_str(), nullptr);
}

void lua_RVMagicSprite::stopObservingCooldown() {
    // A negative kind means that nothing is observed, which makes repeated calls from onExit and
    // the destructor harmless.
    if (m_nObservedKind < 0) return;
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing())
        centre->removeObserver(this, cooldownName(m_nObservedKind).c_str());
    m_nObservedKind = -1;
}

// --- configuration ---

int lua_RVMagicSprite::initPotion(lua_State* L) {
    PotionInfo info;
    info.m_nPower = static_cast<int32_t>(lua_tonumber(L, 2));
    info.m_nTimes = static_cast<int32_t>(lua_tonumber(L, 3));
    info.m_nScope = static_cast<int32_t>(lua_tonumber(L, 4));
    info.m_fCoolDown = static_cast<float>(lua_tonumber(L, 5));
    const char* frame = lua_tostring(L, 6);
    initPotion(static_cast<int>(lua_tonumber(L, 1)), info, frame ? frame : "");
    return 0;
}

void lua_RVMagicSprite::initPotion(int kind, const PotionInfo& info, const std::string& frameName) {
    // A card already in the scene may have entered before its children existed, so the parts are
    // searched for here if none was found. A card not yet running gets them from onEnter instead.
    if (isRunning()) {
        if (!hasParts()) {
            findParts();
            attachParticle();
        }
        measureDropArea();
    }
    hudScene();
    m_potionInfo = info;
    m_strPotionName = potionNameOf(kind);
    m_ePotionType = kind;
    m_fCDTime = info.m_fCoolDown;
    // The manager refuses a kind outside its table.
    CRVPotionManager::share()->setPotionInfo(kind, m_potionInfo);
    engine::Node* scene = hudScene();
    // The preview is created once and then kept, so configuring the card again with another frame
    // name does not change its picture. It belongs to the HUD layer, not to the card; the extra
    // retain keeps the pointer valid if the layer lets go of it first.
    if (!m_pMoveSprite && scene) {
        m_pMoveSprite = engine::Sprite::createWithSpriteFrameName(frameName);
        if (m_pMoveSprite) {
            m_pMoveSprite->setOpacity(200);
            m_pMoveSprite->retain();
            scene->addChild(m_pMoveSprite, 9999);
            m_pMoveSprite->setVisible(false);
        }
    }
    // A kind outside the table has an empty name and runs into the assertion instead of being made
    // available.
    if (!m_strPotionName.empty())
        setAvailable(true);
    else
        ENGINE_ASSERT(false, "");
    observeCooldown();
}

int lua_RVMagicSprite::setAvailable(lua_State* L) {
    setAvailable(lua_toboolean(L, 1) != 0);
    return 0;
}

void lua_RVMagicSprite::setAvailable(bool available) {
    // The flag has to be set before concave, which ignores unavailable cards. A card made
    // available during its kind's cooldown therefore takes the lowered look at once, while one
    // made unavailable keeps its look and just shows the buy part.
    m_bAvailable = available;
    concave(isCoolingDown());
    if (m_pBuyPotion) m_pBuyPotion->setVisible(!m_bAvailable);
}

// The cooldown is recorded per kind in the manager, so cards of the same kind share it. Without a
// manager nothing is cooling down.
bool lua_RVMagicSprite::isCoolingDown() const {
    CRVPotionManager* manager = CRVPotionManager::existing();
    return manager && manager->isPotionCD(m_ePotionType);
}

// --- looks ---

void lua_RVMagicSprite::press(bool pressed) {
    // Both backgrounds are needed, since the distance between them is how far the icon travels:
    // with the raised one at y 60 and the lowered one at 54, a press moves the icon down by 6 and
    // the release moves it up by 6. The moves are relative, so each press(true) needs one matching
    // press(false).
    if (!m_pBottomConvex || !m_pBottomConcave) return;
    const engine::Color3B colour = pressed ? engine::Color3B(130, 130, 130) : engine::Color3B(255, 255, 255);
    m_pBottomConvex->setVisible(!pressed);
    m_pBottomConcave->setVisible(pressed);
    tint(m_pBottomConcave, colour);
    if (!m_pIcon) return;
    const float step = std::fabs(m_pBottomConvex->getPositionY() - m_pBottomConcave->getPositionY());
    m_pIcon->setPositionY(m_pIcon->getPositionY() + (pressed ? -step : step));
    tint(m_pIcon, colour);
}

void lua_RVMagicSprite::concave(bool on) {
    if (!m_bAvailable) return;
    if (m_pIcon) {
        const float factor = on ? 0.8f : 1.0f;
        // The scale is worked out from the measured one and not from the current one, so repeated
        // calls do not shrink the icon further: a measured 1.5 gives 1.2 each time.
        m_pIcon->setScaleX(m_ptIconScale.x * factor);
        m_pIcon->setScaleY(m_ptIconScale.y * factor);
        // Uses the unshrunk scale in both directions, so the way down and the way up cancel out.
        // An icon 100 wide at scale 1 moves by 100 * 0.063 * 0.5 = 3.15.
        const float step = m_ptIconScale.y * m_pIcon->getContentSize().width * 0.063f * 0.5f;
        // The icon moves only when the look changes, so that repeated calls
        // (a card made available again) leave it where the first one put it.
        if (on != m_bIconLowered) m_pIcon->setPositionY(m_pIcon->getPositionY() + (on ? -step : step));
        m_bIconLowered = on;
    }
    if (m_pCDBottom) m_pCDBottom->setVisible(on);
    if (m_pBottomConcave) m_pBottomConcave->setVisible(on);
    if (m_pBottomConvex) m_pBottomConvex->setVisible(!on);
}

void lua_RVMagicSprite::hollow(bool hollow) {
    // The buy part is not in this list; its visibility stays with setAvailable.
    for (engine::Node* part : {m_pIcon, m_pCDNode, m_pCDBottom, m_pBottomConvex, m_pBottomConcave})
        if (part) part->setVisible(!hollow);
}

// --- the hooks ---

bool lua_RVMagicSprite::enableTouchForBattle() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return field && field->getState() == lua_RVBattleField::Playing;
}

bool lua_RVMagicSprite::onSelected() {
    // The in-use flag is static, so a release show started by one card blocks the selection of all
    // of them. The refusal comes before press, which leaves a refused card's look untouched.
    if (isCoolingDown() || !m_bAvailable || m_bIsInUsing) return false;
    press(true);
    return true;
}

bool lua_RVMagicSprite::onSelectedEnd(engine::Touch* touch, engine::Event* event) {
    return CRVDragTouchSprite::onSelectedEnd(touch, event);
}

void lua_RVMagicSprite::onUnSelected() {
    press(false);
}

void lua_RVMagicSprite::onLeaveHold() {
    press(false);
}

// Converts from view coordinates to GL coordinates and then into the HUD layer's space, because
// the preview sprite is a child of that layer. Without a layer the GL point is returned as it is.
engine::Point lua_RVMagicSprite::touchInScene(engine::Touch* touch) const {
    const engine::Point gl = engine::Director::sharedDirector()->convertToGL(touch->getLocationInView());
    engine::Node* scene = hudScene();
    return scene ? scene->convertToNodeSpace(gl) : gl;
}

void lua_RVMagicSprite::onDragBegin(engine::Touch* touch, engine::Event*) {
    // Asked again because a cooldown may have begun, or the card become unavailable, since
    // onSelected accepted the touch.
    if (isCoolingDown() || !m_bAvailable) return;
    const engine::Point gl = engine::Director::sharedDirector()->convertToGL(touch->getLocationInView());
    if (m_pMoveSprite) {
        m_pMoveSprite->setPosition(touchInScene(touch));
        m_pMoveSprite->setVisible(true);
    }
    // New guides are made just when neither is left from before, so that live ones are not
    // overwritten and lost track of.
    if (!m_pDashLine.get() && !m_pCircle.get()) createGuides(gl);
}

void lua_RVMagicSprite::onDraging(engine::Touch* touch, engine::Event*) {
    const engine::Point p = touchInScene(touch);
    if (m_pMoveSprite) {
        m_pMoveSprite->setPosition(p);
        // White leaves the picture's own colours; red tells the player that letting go here starts
        // no release.
        m_pMoveSprite->setColor(m_rectDropArea.containsPoint(p) ? engine::Color3B(255, 255, 255)
                                                                : engine::Color3B(255, 0, 0));
    }
    followGuides(engine::Director::sharedDirector()->convertToGL(touch->getLocationInView()));
}

void lua_RVMagicSprite::onDragEnd(engine::Touch* touch, engine::Event* event) {
    if (m_pMoveSprite) m_pMoveSprite->setVisible(false);
    const engine::Point p = touchInScene(touch);
    if (m_rectDropArea.containsPoint(p)) startReleaseShow(p);
    if (CRVSound* sounds = lua_CRVSoundCatch::share()->getPublic())
        sounds->playCustomSound(m_strPotionName + "_Use");
    CRVDragTouchSprite::onDragEnd(touch, event);
    releaseGuides();
}

bool lua_RVMagicSprite::onDragBack(engine::Touch* touch, engine::Event* event) {
    if (m_pMoveSprite) m_pMoveSprite->setVisible(false);
    releaseGuides();
    return CRVDragTouchSprite::onDragBack(touch, event);
}

// --- the aiming guides ---

// The guides stand at the touch. The placement takes a world point and
// carries it into the plugin's own layer (the battle field's space).
void lua_RVMagicSprite::createGuides(const engine::Point& glPoint) {
    engine::Point point = glPoint;
    CRVBattleEffectServices* effects = CRVBattleEffectServices::shared();
    m_pDashLine.reset(effects->addPlugin("Potion2_Mirellow", nullptr, &point));
    engine::Node* circle = effects->addPlugin("Potion2_YuanQuan", nullptr, &point);
    m_pCircle.reset(circle);
    if (circle) {
        const float width = effects->getPluginCollisionRect(circle, 0).size.width;
        // Scales the circle until its collision box is as wide as the potion's scope: a scope of
        // 300 over a box 200 wide gives 1.5. A width of 0 keeps the original scale and avoids the
        // division.
        if (width > 0) circle->setScale(static_cast<float>(m_potionInfo.m_nScope) / width);
    }
}

void lua_RVMagicSprite::followGuides(const engine::Point& glPoint) {
    engine::Node* line = m_pDashLine.get();
    engine::Node* parent = line ? line->getParent() : nullptr;
    // The guides follow the finger sideways and keep the height they were created at. The x is
    // converted in the dash line's parent and used for the circle too, so both are expected to
    // share that parent.
    const float x = parent ? parent->convertToNodeSpace(glPoint).x : glPoint.x;
    if (line) line->setPositionX(x);
    if (engine::Node* circle = m_pCircle.get()) circle->setPositionX(x);
}

// Ends the guides through the effect services with a lifetime of 0 instead of removing the nodes
// directly. Resetting the references lets the next drag create new ones.
void lua_RVMagicSprite::releaseGuides() {
    for (engine::WeakRef<engine::Node>* guide : {&m_pDashLine, &m_pCircle}) {
        if (engine::Node* plugin = guide->get())
            CRVBattleEffectServices::shared()->setPluginLifeTime(plugin, 0);
        guide->reset();
    }
}

// The battle HUD layer, taken again when a new battle or a card's end let
// go of it: cards configured before the battle starts still play their
// shows.
engine::Node* lua_RVMagicSprite::hudScene() {
    if (!m_pScene.get()) m_pScene.reset(lua_RVBattleField::getGameUILayer());
    return m_pScene.get();
}

// --- the release show ---

void lua_RVMagicSprite::startReleaseShow(const engine::Point& p) {
    engine::Node* scene = hudScene();
    // Leaves before the in-use flag is raised, so a drop without a HUD layer does not block the
    // cards.
    if (!scene) return;
    m_bIsInUsing = true;
    // The callbacks below carry copies of this guard. If the HUD is torn down in the middle of a
    // show, destroying its actions destroys the last copy and frees the flag, which executePotion
    // would otherwise never get to clear.
    auto guard = std::make_shared<ShowGuard>(++m_uShowNumber);
    if (!m_pBlackEffect.get()) {
        if (engine::Node* hud = lua_RVBattleField::getGameUILayer())
            m_pBlackEffect.reset(hud->getChildByTag(kBlackCoverTag));
        CRVPotionManager::setBlackCover(m_pBlackEffect.get());
    }
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // The potion lands at the height of the map's origin whatever the height of the drop; the
    // finger decides x alone. A drop at (420, 310) with the map's origin at world height 96 lands
    // at (420, 96).
    engine::Point target = map ? map->convertToWorldSpace(engine::Point(0, 0)) : engine::Point(0, 0);
    target.x = p.x;
    const ReleaseRecord record{m_ePotionType, target, delayTimeOf(m_ePotionType)};
    // The actions run on other nodes and may outlast the card, so they hold it weakly; once it is
    // gone, the remaining steps do nothing.
    engine::WeakRef<lua_RVMagicSprite> card(this);
    auto release = [card, record, guard] {
        if (lua_RVMagicSprite* self = card.get()) self->createReleaseEffect(record, guard);
    };
    char frame[40];
    // Kind 3, for example, gives "ui_potionBig03.png".
    std::snprintf(frame, sizeof frame, "ui_potionBig%02d.png", m_ePotionType);
    if (engine::Sprite* big = engine::Sprite::createWithSpriteFrameName(frame)) {
        big->setRotation(45);
        scene->addChild(big, 100, kFallingPotionTag + m_ePotionType);
        big->setPosition(engine::Point(p.x, window.height));
        big->runAction(
            engine::Sequence::create({engine::MoveTo::create(0.2f, target), engine::CallFunc::create(release),
                                      engine::RemoveSelf::create()}));
    } else {
        // Without a picture there is nothing to drop, so the release goes ahead immediately and
        // the potion still takes effect.
        release();
    }
    // The flash runs alongside the fall: up to opacity 150 in 0.2 seconds, back to 0 in another
    // 0.2, then hidden.
    if (engine::Node* cover = m_pBlackEffect.get())
        cover->runAction(engine::Sequence::create({engine::Show::create(), engine::FadeTo::create(0.2f, 150),
                                                   engine::FadeTo::create(0.2f, 0), engine::Hide::create()}));
}

void lua_RVMagicSprite::createReleaseEffect(const ReleaseRecord& record,
                                            const std::shared_ptr<ShowGuard>& guard) {
    // Kept in the card because addEffectPlugin and executePotion run later and read the landing
    // point from there.
    m_ptRelease = record.point;
    engine::Point point = m_ptRelease;
    CRVBattleEffectServices::shared()->addPlugin("Potion_UseEffect", nullptr, &point);
    engine::Node* scene = hudScene();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!scene) return;
    // The HUD dips by a tenth of a tile's height, 6.4 for tiles 64 high, and the reversed move
    // brings it back to where it was. Without a map it does not move, but the sequence takes the
    // same time.
    const float jolt = map ? map->getTileSize().height / 10 : 0;
    auto* down = engine::MoveBy::create(0.05f, engine::Point(0, -jolt));
    engine::WeakRef<lua_RVMagicSprite> card(this);
    scene->runAction(engine::Sequence::create({
        down,
        down->reverse(),
        engine::CallFunc::create([card] {
            if (lua_RVMagicSprite* self = card.get()) self->addEffectPlugin();
        }),
        engine::DelayTime::create(record.delay),
        engine::CallFunc::create([card, guard] {
            if (lua_RVMagicSprite* self = card.get()) self->executePotion();
        }),
    }));
}

void lua_RVMagicSprite::addEffectPlugin() {
    engine::Point position = m_ptRelease;
    // The treatment effect stays on the landing point; other kinds show theirs at 60 percent of
    // the window's height, which is 384 in a window 640 high.
    if (m_ePotionType != Potion_Treatment)
        position.y = engine::Director::sharedDirector()->getWinSize().height * 0.6f;
    const std::string effect = effectNameOf(m_ePotionType);
    if (effect.empty()) return;
    CRVBattleEffectServices* effects = CRVBattleEffectServices::shared();
    engine::Node* plugin = effects->addPlugin(effect, nullptr, &position);
    if (!plugin) return;
    moveEffectPluginTo(plugin);
    if (m_ePotionType == Potion_Treatment)
        effects->setPluginLifeTime(plugin, static_cast<float>(m_potionInfo.m_nTimes) * 2.2f);
}

void lua_RVMagicSprite::moveEffectPluginTo(engine::Node* plugin) {
    if (m_ePotionType != Potion_Soul && m_ePotionType != Potion_Corrotion) return;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!map) {
        ENGINE_ASSERT(false, "moveEffectPluginTo");
        return;
    }
    const engine::Point q = map->convertToNodeSpace(m_ptRelease);
    // Half the width of the search box. A scope of 300 with tiles 64 wide gives 96, so the box is
    // 192 wide and 384 high, centred on the landing point in the map's space.
    const float s = static_cast<float>(m_potionInfo.m_nScope) * tileWidth() / 200.0f;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    std::vector<CRVMapUnit*> units;
    CRVBattleEffectServices::shared()->queryUnits(engine::Rect(q.x - s, q.y - 2 * s, 2 * s, 4 * s),
                                                  m_ePotionType == Potion_Soul ? 1 : 2,
                                                  field ? field->getPlayerSide() : 1, units);
    // The effect heads for the first unit returned; with none found it stays where it was placed.
    engine::Node* first = units.empty() ? nullptr : units.front()->getUnitNode();
    if (!first) return;
    const engine::Point world = worldOf(first);
    // The unit stands in its own parent's space and the plugin in the battle field's, so the
    // position goes through world space on the way.
    const engine::Point goal = field ? field->convertToNodeSpace(world) : world;
    plugin->runAction(
        engine::Sequence::create({engine::DelayTime::create(1.0f), engine::MoveTo::create(0.5f, goal)}));
}

void lua_RVMagicSprite::executePotion() {
    CRVPotionManager* manager = CRVPotionManager::share();
    switch (m_ePotionType) {
    case Potion_Thunder:
        manager->useThunderPotion(m_ptRelease);
        break;
    case Potion_Defense:
        manager->useDefensePotion(m_ptRelease);
        break;
    case Potion_Soul:
        manager->useSoulPotion(m_ptRelease);
        break;
    case Potion_Treatment:
        manager->useTreatmentPotion(m_ptRelease);
        break;
    case Potion_Corrotion:
        manager->useCorrotionPotion(m_ptRelease);
        break;
    case Potion_Awaken:
        manager->useAwakenPotion(m_ptRelease);
        break;
    default:
        engine::log(" The Potion Is Not Exist!");
        break;
    }
    // Posted once the potion has been handed over, so that this card and the others observing the
    // kind start their cooldown together.
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(cooldownName(m_ePotionType).c_str());
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->usePotion(m_ePotionType);
    // Frees the cards without waiting for the sequence to be destroyed. The guard that dies
    // afterwards checks its number, so it cannot clear the flag of a show started in between.
    m_bIsInUsing = false;
}

// --- the cooldown ---

void lua_RVMagicSprite::runCD(engine::Object*) {
    if (!m_bAvailable) return;
    concave(true);
    CRVPotionManager::share()->setPotionCD(m_ePotionType, true);
    if (m_pParticle) m_pParticle->resetSystem();
    if (!m_pCDNode) return;
    m_pCDNode->setVisible(true);
    // Stops a timer still running from an earlier cooldown, whose callback would otherwise end the
    // new one too soon.
    m_pCDNode->stopAllActions();
    engine::WeakRef<lua_RVMagicSprite> card(this);
    engine::Director::sharedDirector()->getActionManager()->addAction(
        engine::Sequence::create(
            {engine::ProgressFromTo::create(m_fCDTime, 0, 100), engine::CallFunc::create([card] {
                 if (lua_RVMagicSprite* self = card.get()) self->OnCDEnd();
             })}),
        m_pCDNode, false);
    runParticle(m_fCDTime);
}

void lua_RVMagicSprite::OnCDEnd() {
    if (m_pCDNode) {
        m_pCDNode->setVisible(false);
        m_pCDNode->stopAllActions();
    }
    CRVPotionManager::share()->setPotionCD(m_ePotionType, false);
    if (m_pParticle) m_pParticle->stopSystem();
    // Has no effect on a card that became unavailable meanwhile; that card is raised by the next
    // setAvailable(true).
    concave(false);
}

void lua_RVMagicSprite::runParticle(float T) {
    if (!m_pParticle || !m_pCDNode) return;
    m_pParticle->stopActionByTag(kParticleLapTag);
    const engine::Size size = m_pCDNode->getContentSize();
    const float w = size.width, h = size.height;
    if (w <= 0) return;
    const engine::Point p0 = m_pParticle->getPosition();
    // One quarter of the time goes to each side: q is that quarter, 2c a cut across a corner, and
    // d half a side less half a corner. The nine moves add up to 2d + 8c + 3(q - 2c) = 4q = T, so
    // the lap ends together with the cooldown. With T = 8, q is 2 and a node 100 wide has a = 9.1
    // and b = 6.3.
    const float q = T * 0.25f, a = 0.091f * w, b = 0.063f * w, c = q * 0.091f / w, d = q / 2 - c;
    using engine::MoveTo;
    using engine::Point;
    // Runs clockwise from the top centre: right, down, left along the bottom, up, and back to the
    // starting point.
    engine::Action* lap = engine::Sequence::create({
        MoveTo::create(d, Point(w - a, p0.y)),
        MoveTo::create(2 * c, Point(w - b, h - a)),
        MoveTo::create(q - 2 * c, Point(w - b, a)),
        MoveTo::create(2 * c, Point(w - a, b)),
        MoveTo::create(q - 2 * c, Point(a, b)),
        MoveTo::create(2 * c, Point(b, a)),
        MoveTo::create(q - 2 * c, Point(b, h - a)),
        MoveTo::create(2 * c, Point(a, h - b)),
        MoveTo::create(d, p0),
    });
    // The tag lets the next call stop this lap, so that two laps never pull the particle at once.
    lap->setTag(kParticleLapTag);
    m_pParticle->runAction(lap);
}

// --- all cards ---

void lua_RVMagicSprite::resetBattleState() {
    m_bIsInUsing = false;
    // Moves the number past any show still held by old actions, so that its guard no longer
    // matches and leaves the flag alone.
    ++m_uShowNumber;
    m_pScene.reset();
    m_pBlackEffect.reset();
}

void lua_RVMagicSprite::onPauseGame(bool pause) {
    if (!pause) return;
    for (lua_RVMagicSprite* card : m_vcCardSprites) {
        card->setEnableLuaTouch(false);
        card->pauseSchedulerAndActions();
        // The cooldown timer belongs to the CD node, and pausing the card does not pause its
        // children, so the node is paused as well.
        if (card->m_pCDNode) card->m_pCDNode->pauseSchedulerAndActions();
    }
}

void lua_RVMagicSprite::onClearGame() {
    // Walks a copy, so that a change to the list while children are being removed cannot
    // invalidate the loop's iterators.
    const std::vector<lua_RVMagicSprite*> cards = m_vcCardSprites;
    for (lua_RVMagicSprite* card : cards) {
        card->removeAllChildrenWithCleanup(true);
        // The parts were children of the card and are gone now; with null pointers the methods
        // that check for them skip them. The particle went with the CD node. The preview sprite
        // hangs in the HUD layer and is left to onExit.
        card->m_pCDNode = card->m_pBuyPotion = card->m_pCDBottom = nullptr;
        card->m_pBottomConvex = card->m_pBottomConcave = card->m_pIcon = nullptr;
        card->m_pParticle = nullptr;
    }
}
