/*
 * Shows a cut-in across the window by hanging an inset armature, a head picture and a label on the
 * plugin itself. Entering the scene fetches the inset from the pool, scales it to the window and
 * starts both pictures sliding; the enter behaviours later add speed lines to the inset. Sizes are
 * measured by converting the window into a node's space, so the inset must be scaled before the
 * lines are laid out. Reset strips the lines and returns the inset, and without an inset only the
 * plain plugin behaviour remains.
 */
#include "src/battle/skills/CRVPluginCutIn.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/sprite/Sprite.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include "engine/actions/CallFunc.h"

#include <cstdio>
#include <set>

namespace {

constexpr int kSpeedLineRounds = 5;

// r modulo n, 0 for a modulus below 1: a window of no width or height
// draws its lines from the edge instead of dividing by zero.
int modulo(int r, int n) {
    return n > 0 ? r % n : 0;
}

engine::FiniteTimeAction* hideWaitShow(float delay) {
    return engine::Sequence::create(
        {engine::Hide::create(), engine::DelayTime::create(delay), engine::Show::create()});
}

} // namespace

CRVPluginCutIn::~CRVPluginCutIn() = default;

bool CRVPluginCutIn::isHeadTowardLeft(const std::string& armatureName) {
    static const std::set<std::string> kHeadTowardLeft = {"Sabrentis", "Falvenor",     "Torbellin",
                                                          "Orrimund",  "OrrimundEvil", "VostrandEvil"};
    return kHeadTowardLeft.count(armatureName) != 0;
}

// The minimum and the absolute difference are needed because a mirrored node swaps the corners.
// With an x scale of -2, centred in a window 960 wide, the corners convert to 240 and -240, giving
// x = -240 and width 480.
engine::Rect CRVPluginCutIn::windowIn(engine::Node* node) const {
    engine::Director* director = engine::Director::sharedDirector();
    const engine::Size window = director ? director->getWinSize() : engine::Size();
    const engine::Point lower = node->convertToNodeSpace(engine::Point(0, 0));
    const engine::Point upper = node->convertToNodeSpace(engine::Point(window.width, window.height));
    return engine::Rect(std::min(lower.x, upper.x), std::min(lower.y, upper.y), std::abs(upper.x - lower.x),
                        std::abs(upper.y - lower.y));
}

void CRVPluginCutIn::onEnter() {
    CRVPlugin::onEnter();
    // An inset still held from an earlier scene enter is used again, so a second one is not taken
    // from the pool before reset gives the first back.
    if (!m_pInset) {
        CRVSpriteConfigItem* item = getConfigItem();
        const std::string name = item ? item->getString("sInset", 1, std::string()) : std::string();
        if (!name.empty()) m_pInset = CRVSpriteCatch::share()->getProp(name, -1, true);
    }
    if (!m_pInset) return;
    placeInset();
}

void CRVPluginCutIn::placeInset() {
    if (m_pInset->getParent() != this) {
        if (m_pInset->getParent()) m_pInset->removeFromParentAndCleanup(false);
        addChild(m_pInset.get());
    }
    // The factor d fits the inset to the window's width. A window 960 wide and an inset 480 wide
    // give d = 2; with the plugin at scale 1 the inset gets -2 across, which mirrors it, and 1.34
    // upwards.
    const engine::Rect r = windowIn(this);
    const float width = m_pInset->getBoundingBox().size.width;
    const float d = width > 0 ? r.size.width / width : 1.0f;
    m_pInset->setScaleX(-(getScaleX() * d));
    m_pInset->setScaleY(getScaleY() * d * 0.67f);
    runAction(hideWaitShow(0.2f));
    createHead(0.2f, d);
    createText(0.2f, d);
}

// Keeps the inset on the same action as the plugin; asking for the action already playing restarts
// neither.
void CRVPluginCutIn::changeAction(int actionId) {
    if (actionId == getCurrentAction()) return;
    if (m_pInset) m_pInset->changeAction(actionId);
    CRVPlugin::changeAction(actionId);
}

void CRVPluginCutIn::onPluginEnter() {
    CRVPlugin::onPluginEnter();
    if (!m_pInset) return;
    m_bHasBackground = m_pInset->getBone(kBackgroundBone) != nullptr;
    // Measured in the inset's space, since the lines become the inset's children. Its mirrored
    // scale is already set by then.
    m_screenRect = windowIn(m_pInset.get());
    std::vector<engine::FiniteTimeAction*> rounds;
    // Five rounds, with the 0.1 second wait skipped before the first, start at 0, 0.1, 0.2, 0.3
    // and 0.4 seconds and ask for ten lines in all.
    for (int i = 0; i < kSpeedLineRounds; ++i) {
        if (i) rounds.push_back(engine::DelayTime::create(0.1f));
        rounds.push_back(engine::CallFunc::create([this]() { createSpeedLine(); }));
    }
    runAction(engine::Sequence::create(rounds));
}

// The inset goes back to the pool with the cut-in: the next scene enter
// takes one again.
void CRVPluginCutIn::reset() {
    // The lines hang on the inset, so they come off before it is given back; otherwise its next
    // user would get them too.
    for (auto& line : m_lines)
        if (line->getParent()) line->removeFromParentAndCleanup(true);
    m_lines.clear();
    if (m_pInset) {
        // Moving the reference out empties the member at once, while the local one keeps the inset
        // alive until giveBack has returned.
        engine::RefPtr<lua_CRVSpriteAI> inset = std::move(m_pInset);
        inset->stopAllActions();
        if (inset->getParent()) inset->removeFromParentAndCleanup(false);
        CRVSpriteCatch::share()->giveBack(inset.get());
    }
    m_bHasBackground = false;
    CRVPlugin::reset();
}

void CRVPluginCutIn::onPluginExit() {
    CRVPlugin::onPluginExit();
}

void CRVPluginCutIn::createSpeedLine() {
    if (!m_pInset || !m_bHasBackground) return;
    const float w = m_screenRect.size.width;
    const float h = m_screenRect.size.height;
    for (int n = 0; n < 2; ++n) {
        const float sx = (BF_rand() % 80 + 60) / 100.0f * 0.8f;
        const float sy = (BF_rand() % 80 + 60) / 100.0f * 0.6f;
        // With w = 960 and h = 640 and draws of 0 or more, x runs from -480 down to -1439 and y
        // from -64 to 63. The move by 2w then ends between 481 and 1440, so a line starts at or
        // beyond one edge of a centred window and ends beyond the other before Place puts it back.
        const float x = -w / 2 - modulo(BF_rand(), static_cast<int>(w));
        const float y = -h / 10 + modulo(BF_rand(), static_cast<int>(h) / 5);
        BF_rand(); // drawn, not used: a replay draws as many
        // Drawn whether or not the picture loads, so that a replay does not
        // depend on the files.
        engine::Sprite* line = engine::Sprite::create("png/skill/EffectCutInLine_Line.png");
        if (!line) continue;
        line->setScaleX(sx);
        line->setScaleY(sy);
        const engine::Point start(x, y);
        line->setPosition(start);
        m_pInset->addChildToBoneInScale(line, kBackgroundBone, 0);
        m_lines.emplace_back(line);
        line->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(0.7f, engine::Point(2 * w, 0)), engine::Place::create(start)})));
    }
}

void CRVPluginCutIn::createHead(float delay, float d) {
    if (!m_pInset) {
        ENGINE_ASSERT(false, "refer node is null");
        return;
    }
    lua_CRVSpriteAI* host = getHost();
    std::string file;
    if (host) {
        const bool bigHead = host->getNpcType() == 5 && !host->isHero();
        file = (bigHead ? "png/half_hero/Head_Big_" : "png/half_hero/Head_") + host->getName() + ".png";
    }
    const engine::Rect r = windowIn(this);
    // The scale multiplies the sprite's own, so it is applied only when the sprite is made; later
    // calls swap the texture and start the slide again.
    if (!m_pHead) {
        m_pHead = engine::Sprite::create(file);
        if (!m_pHead) return;
        m_pHead->setAnchorPoint(engine::Point(0.5f, 0));
        const float scale = d * 1.02f * 0.67f;
        // Heads listed as facing left stay as drawn and the others are mirrored, so they face the
        // way they slide.
        m_pHead->setScaleX(m_pHead->getScaleX() * scale *
                           (host && isHeadTowardLeft(host->getName()) ? 1 : -1));
        m_pHead->setScaleY(m_pHead->getScaleY() * scale);
        const engine::Rect collision = m_pInset->getCollisionRect(this, 0);
        m_pHead->setPosition(engine::Point(0, m_pInset->getPositionY() - collision.size.height / 2));
        addChild(m_pHead.get(), 1);
    } else if (engine::Sprite* picture = engine::Sprite::create(file)) {
        m_pHead->setTexture(picture->getTexture());
    }
    const float x = r.getMaxX();
    const float y = m_pHead->getPositionY();
    const float width = r.size.width;
    const float life = 0.8f * getLifeTime();
    m_pHead->setPositionX(x);
    // The three moves take 70% of life, which is 56% of the life time. For 2 seconds that is 1.12
    // seconds, and 1.32 with the 0.2 second delay, so the head is hidden before the plugin ends.
    // The middle move covers only 5% of the width, which makes the head seem to linger.
    m_pHead->runAction(engine::Sequence::create(
        {hideWaitShow(delay), engine::MoveTo::create(life * 0.05f, engine::Point(x - 0.25f * width, y)),
         engine::MoveTo::create(life * 0.58f, engine::Point(x - 0.3f * width, y)),
         engine::MoveTo::create(life * 0.07f, engine::Point(x - width, y)), engine::Hide::create()}));
}

void CRVPluginCutIn::createText(float delay, float d) {
    if (!m_pInset) {
        ENGINE_ASSERT(false, "refer node is null");
        return;
    }
    lua_CRVSpriteAI* host = getHost();
    // A hero id wins over the army type id; 1 serves when there is no host, and its label also
    // stands in for a picture that does not load.
    const int id = !host ? 1 : host->getHeroID() != 0 ? host->getHeroID() : host->getArmyTypeID();
    char file[64];
    std::snprintf(file, sizeof file, "png/skill/heroskill_label_%d.png", id);
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!picture) picture = engine::Sprite::create("png/skill/heroskill_label_1.png");
    const engine::Rect r = windowIn(this);
    if (!m_pLabel) {
        if (!picture) return;
        m_pLabel = picture;
        const float scale = d * 1.02f * 0.5f;
        m_pLabel->setScaleX(m_pLabel->getScaleX() * scale);
        m_pLabel->setScaleY(m_pLabel->getScaleY() * scale);
        m_pLabel->setPosition(m_pInset->getPosition());
        addChild(m_pLabel.get(), 2);
    } else if (picture) {
        m_pLabel->setTexture(picture->getTexture());
    }
    const float x = r.getMinX();
    const float y = m_pLabel->getPositionY();
    const float width = r.size.width;
    const float life = 0.8f * getLifeTime();
    m_pLabel->setPositionX(x);
    // Runs on the same timing as the head but in the other direction, so the two cross the window
    // together.
    m_pLabel->runAction(engine::Sequence::create(
        {hideWaitShow(delay), engine::MoveTo::create(life * 0.05f, engine::Point(x + 0.3f * width, y)),
         engine::MoveTo::create(life * 0.58f, engine::Point(x + 0.35f * width, y)),
         engine::MoveTo::create(life * 0.07f, engine::Point(x + width, y)), engine::Hide::create()}));
}
