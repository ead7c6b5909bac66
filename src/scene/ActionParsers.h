#pragma once

#include "src/scene/ActionParser.h"

class ActionParserManager;

// The action texts of scene files, by name: "MoveBy", "ScaleBy",
// "RotateBy", "Animate", "Show", "Hide", "FadeTo", "Recovery", "ScaleTo",
// "SkewTo", "SkewBy" and "DelayTime", entered in this order.
void registerActionParsers(ActionParserManager& manager);

// Each parser as its own class, for callers that need one.
#define VEK2_ACTION_PARSER(Name)                                                                             \
    class Name : public ActionParser {                                                                       \
    public:                                                                                                  \
        using ActionParser::ActionParser;                                                                    \
        engine::Action* convert(const Params& params) override;                                              \
    };

VEK2_ACTION_PARSER(MoveByParser)
VEK2_ACTION_PARSER(ScaleByParser)
VEK2_ACTION_PARSER(RotateByParser)
VEK2_ACTION_PARSER(AnimateParser)
VEK2_ACTION_PARSER(ShowParser)
VEK2_ACTION_PARSER(HideParser)
VEK2_ACTION_PARSER(FadeToParser)
VEK2_ACTION_PARSER(RecoveryParser)
VEK2_ACTION_PARSER(ScaleToParser)
VEK2_ACTION_PARSER(SkewToParser)
VEK2_ACTION_PARSER(SkewByParser)
VEK2_ACTION_PARSER(DelayTimeParser)

#undef VEK2_ACTION_PARSER
