/*
 * Sends copy construction and assignment through one field-by-field routine, so a field added to
 * the class must be added there too.
 */
#include "src/battle/units/CRVStatusParam.h"

CRVStatusParam::CRVStatusParam(const CRVStatusParam& other) : engine::Object() {
    initWithOther(&other);
}

CRVStatusParam& CRVStatusParam::operator=(const CRVStatusParam& other) {
    if (this != &other) initWithOther(&other);
    return *this;
}

CRVStatusParam* CRVStatusParam::create() {
    auto* param = new CRVStatusParam();
    param->autorelease();
    return param;
}

void CRVStatusParam::initWithOther(const CRVStatusParam* other) {
    if (other == this) return;
    // A default-built request stands in for a null other, which keeps the default values in the
    // header alone.
    const CRVStatusParam defaults;
    const CRVStatusParam& from = other ? *other : defaults;
    kind = from.kind;
    origin = from.origin;
    host = from.host;
    src = from.src;
    time = from.time;
    timeBonus = from.timeBonus;
    level = from.level;
    // Only the pointer is copied, so both requests then name the same follow-up.
    next = from.next;
    overlay = from.overlay;
    riseIcon = from.riseIcon;
}
