#include "src/battle/army/ArmyUnitDecorations.h"

#include "src/battle/army/CRVBowstring.h"
#include "src/battle/army/CRVShadow.h"

CRVUnitShadow* ArmyUnitDecorations::createShadow(lua_CRVSpriteAI* host, const std::string& frameName) {
    return CRVShadow::createShadow(host, frameName);
}

CRVUnitBowstring* ArmyUnitDecorations::createBowstring(const std::string& name) {
    return CRVBowstring::create(name);
}

ArmyUnitDecorations* ArmyUnitDecorations::shared() {
    static ArmyUnitDecorations instance;
    return &instance;
}
