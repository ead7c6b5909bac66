#include "src/battle/skills/CRVPluginHeavy.h"

engine::Object* CRVPluginHeavy::copyWithZone(engine::CopyZone* zone) {
    if (zone && zone->object) return CRVPluginTool::copyWithZone(zone);
    auto* target = new CRVPluginHeavy();
    target->Lua_ArmSprite::init();
    engine::CopyZone own{target};
    return CRVPluginTool::copyWithZone(&own);
}
