#pragma once

#include "engine/base/Object.h"

#include <cstdint>

class lua_CRVSpriteAI;

// A request for a status on a unit: what attacks, skills and scripts hand
// to the unit's control module. The module writes the kind, the host and
// the overlay flag; whoever keeps a request copies it.
class CRVStatusParam : public engine::Object {
public:
    CRVStatusParam() = default;
    CRVStatusParam(const CRVStatusParam& other);
    CRVStatusParam& operator=(const CRVStatusParam& other);

    static CRVStatusParam* create();
    // Copies every field of other; a null other gives the defaults.
    void initWithOther(const CRVStatusParam* other);

    int32_t kind = 0;
    // 3: an immobilize issued by freezing, 4: one issued by paralysing.
    int32_t origin = 0;
    lua_CRVSpriteAI* host = nullptr;
    lua_CRVSpriteAI* src = nullptr; // not retained
    float time = -1.0f;             // negative: the kind's configured time
    float timeBonus = 0;
    int32_t level = 0;
    CRVStatusParam* next = nullptr; // the request to apply when this status ends; not owned
    bool overlay = false;
    bool riseIcon = true;
};
