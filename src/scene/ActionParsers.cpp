/*
 * Binds each action name to a parser that reads its parameters by position and calls the matching
 * create. registerActionParsers fills the manager, which later calls convert with the split texts.
 * The count checks only report, so convert carries on with 0 or empty text for whatever is
 * missing. In the timed actions parameter 0 is the duration.
 */
#include "src/scene/ActionParsers.h"

#include "src/scene/ActionParserManager.h"
#include "src/scene/SceneAssert.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Show.h"
#include "engine/actions/SkewBy.h"
#include "engine/actions/SkewTo.h"
#include "engine/base/Geometry.h"
#include "engine/sprite/Animate.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/AnimationCache.h"
#include "src/scene/SceneSettings.h"
#include "src/ui/Recovery.h"

namespace {

// With five parameters, the skew wrapped in the easing of type 3 (0 in, 1
// out, 2 in and out) with the rate of 4; another type gives nothing.
engine::Action* eased(engine::IntervalAction* action, const ActionParser::Params& params) {
    // Any count but five returns the skew as it is, so an easing type given without a rate has no
    // effect.
    if (params.size() != 5) return action;
    const float rate = ActionParser::number(params, 4);
    // SkewTo(1,10,0,2,3) has type 2 and rate 3, so the skew is wrapped in EaseInOut with rate 3.
    switch (ActionParser::integer(params, 3)) {
    case 0:
        return engine::EaseIn::create(action, rate);
    case 1:
        return engine::EaseOut::create(action, rate);
    case 2:
        return engine::EaseInOut::create(action, rate);
    default:
        return nullptr;
    }
}

} // namespace

// The manager owns the parsers created here. The names are matched exactly, including case, so a
// changed name stops existing action texts from finding their parser.
void registerActionParsers(ActionParserManager& manager) {
    manager.add(new MoveByParser("MoveBy"));
    manager.add(new ScaleByParser("ScaleBy"));
    manager.add(new RotateByParser("RotateBy"));
    manager.add(new AnimateParser("Animate"));
    manager.add(new ShowParser("Show"));
    manager.add(new HideParser("Hide"));
    manager.add(new FadeToParser("FadeTo"));
    manager.add(new RecoveryParser("Recovery"));
    manager.add(new ScaleToParser("ScaleTo"));
    manager.add(new SkewToParser("SkewTo"));
    manager.add(new SkewByParser("SkewBy"));
    manager.add(new DelayTimeParser("DelayTime"));
}

engine::Action* MoveByParser::convert(const Params& params) {
    // __LINE__ has to be written at the call; inside expectCount it would give the same line for
    // every parser.
    expectCount(params, 2, __LINE__);
    // The splitter leaves commas in braces alone, so a point such as {10,20} arrives whole as
    // parameter 1.
    return engine::MoveBy::create(number(params, 0), engine::pointFromString(text(params, 1)));
}

engine::Action* ScaleByParser::convert(const Params& params) {
    expectCount(params, 3, __LINE__);
    return engine::ScaleBy::create(number(params, 0), number(params, 1), number(params, 2));
}

engine::Action* RotateByParser::convert(const Params& params) {
    expectCount(params, 2, __LINE__);
    return engine::RotateBy::create(number(params, 0), number(params, 1));
}

engine::Action* AnimateParser::convert(const Params& params) {
    expectCount(params, 2, __LINE__);
    engine::Animation* cached =
        engine::AnimationCache::sharedAnimationCache()->animationByName(text(params, 1));
    // Unlike a wrong count, an unknown animation name ends the conversion, as there is nothing to
    // play.
    if (!cached) {
        sceneAssert(false, "", "ActionParser", getName().c_str(), __LINE__);
        return nullptr;
    }
    // A copy, so that the cached animation keeps its own pace.
    auto* animation = dynamic_cast<engine::Animation*>(cached->copy());
    if (!animation) return nullptr;
    // Hands over the reference that copy gave, so no path below has to release it.
    animation->autorelease();
    // Parameter 0 is the length of the whole animation: 2 seconds over 8 delay units gives 0.25
    // per unit. With no units the division is skipped and the copied delay stays.
    if (animation->getTotalDelayUnits() > 0)
        animation->setDelayPerUnit(number(params, 0) / animation->getTotalDelayUnits());
    animation->setRestoreOriginalFrame(true);
    return engine::Animate::create(animation);
}

engine::Action* ShowParser::convert(const Params& params) {
    expectCount(params, 0, __LINE__);
    return engine::Show::create();
}

engine::Action* HideParser::convert(const Params& params) {
    expectCount(params, 0, __LINE__);
    return engine::Hide::create();
}

engine::Action* FadeToParser::convert(const Params& params) {
    expectCount(params, 2, __LINE__);
    // Keeps the low eight bits without clamping: 255 stays 255, but 300 becomes 44.
    return engine::FadeTo::create(number(params, 0), static_cast<uint8_t>(integer(params, 1) & 0xFF));
}

engine::Action* RecoveryParser::convert(const Params& params) {
    expectCount(params, 0, __LINE__);
    return Recovery::action();
}

engine::Action* ScaleToParser::convert(const Params& params) {
    expectCounts(params, 2, 3, __LINE__);
    const float sx = number(params, 1);
    // ScaleTo(0.5,2) scales both axes to 2, while ScaleTo(0.5,2,3) takes 2 and 3.
    return engine::ScaleTo::create(number(params, 0), sx, params.size() == 2 ? sx : number(params, 2));
}

engine::Action* SkewToParser::convert(const Params& params) {
    expectCounts(params, 3, 5, __LINE__);
    // The whole list goes along because eased reads parameters 3 and 4 and decides by the count.
    return eased(engine::SkewTo::create(number(params, 0), number(params, 1), number(params, 2)), params);
}

engine::Action* SkewByParser::convert(const Params& params) {
    expectCounts(params, 3, 5, __LINE__);
    return eased(engine::SkewBy::create(number(params, 0), number(params, 1), number(params, 2)), params);
}

engine::Action* DelayTimeParser::convert(const Params& params) {
    expectCount(params, 1, __LINE__);
    return engine::DelayTime::create(number(params, 0));
}
