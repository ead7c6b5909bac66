/*
 * Replaces the shrinking hops of the base projectile with equal ones, all planned when the throw
 * starts. onBouncing() draws the span, builds the hops through bounceAction() and runs them as one
 * sequence; a second sequence fades the host and calls the inherited onBounceFinish(). That second
 * sequence decides when the throw ends, and bouncingFollowUp() takes no part.
 */
#include "src/battle/skills/CRVSpriteFightBounceLow.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cmath>
#include <vector>

using engine::FiniteTimeAction;
using engine::Point;

namespace {

// A throw never has more hops than this, whatever span and distance say.
constexpr int kHopLimit = 256;

} // namespace

FiniteTimeAction* CRVSpriteFightBounceLow::bounceAction(const Point& span, float duration, bool first) {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return nullptr;
    engine::IntervalAction* jump = nullptr;
    if (first) {
        // The absolute target brings the host down to half its box height. It is worked out from
        // the present position, and since the hops are built before any of them runs, later ones
        // must be relative or they would all aim at the same point.
        const Point from = unit->getPosition();
        const float half = unit->getCollisionAABB(0).size.height / 2;
        jump = engine::JumpTo::create(duration, Point(from.x + span.x, half), 1.25f * span.y, 1);
    } else {
        jump = engine::JumpBy::create(duration, Point(span.x, 0), span.y, 1);
    }
    if (!jump) return nullptr;
    return withTumble(engine::EaseInOut::create(jump, 0.9f));
}

void CRVSpriteFightBounceLow::onBouncing() {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit || !item) return;
    m_bBouncing = true;
    const engine::Size tile = battleTileSize();
    Point s = item->getPoint("ptBounceSpan", 1, Point());
    s.y = (s.y + static_cast<float>(BF_rand() % 6) * 0.02f - 0.05f) * tile.height;
    // The span varies by -0.3 to +0.1 tile, and g / 10 below shifts the hop time by -0.03 to
    // +0.01, so shorter hops are also slightly quicker.
    const float g = static_cast<float>(BF_rand() % 9) * 0.05f - 0.3f;
    s.x = unit->transNumByAttackDir((g + s.x) * tile.width);
    const float reach = static_cast<float>(unit->getMaxAttackDistance());
    const float width = std::fabs(s.x);
    // Rounded up so the hops cover the whole reach: 500 over a width of 120 gives 5. A zero width
    // gives a single hop instead of a division by zero.
    int hops = width > 0 ? static_cast<int>(std::ceil(reach / width)) : 1;
    if (hops < 1) hops = 1;
    if (hops > kHopLimit) hops = kHopLimit;
    const float t = m_fLiveTime + g / 10;
    m_span = s;
    m_fHopTime = t;
    m_nHops = hops;
    saveHostScale();

    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < hops; ++i) {
        FiniteTimeAction* hop = bounceAction(s, t, i == 0);
        ENGINE_ASSERT(hop != nullptr, "bounceAction ! error of action?");
        if (hop) steps.push_back(hop);
    }
    if (!steps.empty()) unit->runAction(engine::Sequence::create(steps));
    // Uses the exact ratio, not the rounded hop count. With t = 0.3 in that example the fade
    // starts at 0.875 and ends at 1.25, where onBounceFinish() cuts off the last of the 1.5 the
    // hops would take.
    const float total = width > 0 ? t * reach / width : t;
    engine::RefPtr<CRVSpriteFightBounceLow> self(this);
    unit->runAction(engine::Sequence::create({engine::DelayTime::create(0.7f * total),
                                              engine::FadeOut::create(0.3f * total),
                                              engine::CallFunc::create([self] { self->onBounceFinish(); })}));
}
