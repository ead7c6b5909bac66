#pragma once

#include <cstdint>

class lua_CRVSpriteAI;

// A build-up gauge of the control module: points that hits add to one of
// the unit's element values, turned into a status of rising level at each
// threshold, and the timer after which the gauge starts again from zero.
class StatusValueData {
public:
    StatusValueData(lua_CRVSpriteAI* role, int32_t kind);
    virtual ~StatusValueData() = default;
    StatusValueData(const StatusValueData&) = delete;
    StatusValueData& operator=(const StatusValueData&) = delete;

    virtual int getPoint() const = 0;
    virtual void setPoint(int points) = 0;

    int32_t step = 0; // 0..3
    bool timerRunning = false;
    float timer = 0;
    int32_t kind;

protected:
    // The module's host: the gauges live inside the unit's own module, so
    // they hold it without a reference (a reference would be a cycle).
    lua_CRVSpriteAI* m_pRole;
};

// Burn (2) from the unit's igniting points.
class StatusValueIgnite : public StatusValueData {
public:
    explicit StatusValueIgnite(lua_CRVSpriteAI* role);
    int getPoint() const override;
    void setPoint(int points) override;
};

// Freezing (3) from the unit's freezing points.
class StatusValueFreeze : public StatusValueData {
public:
    explicit StatusValueFreeze(lua_CRVSpriteAI* role);
    int getPoint() const override;
    void setPoint(int points) override;
};

// Paralysing (4) from the unit's paralysing points.
class StatusValueParalyse : public StatusValueData {
public:
    explicit StatusValueParalyse(lua_CRVSpriteAI* role);
    int getPoint() const override;
    void setPoint(int points) override;
};
