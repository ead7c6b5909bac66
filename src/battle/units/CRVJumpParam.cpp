/*
 * Packs two ints into an autoreleased object, which a caller must retain to keep.
 */
#include "src/battle/units/CRVJumpParam.h"

CRVJumpParam* CRVJumpParam::create(int upOrFall, int showFlag) {
    auto* param = new CRVJumpParam();
    param->m_values[enumUpOrFall] = upOrFall;
    param->m_values[enumShowFlag] = showFlag;
    param->autorelease();
    return param;
}
