#pragma once

#include <cstdint>
#include <map>

class CRVMapUnit;

enum enumWeatherType : int32_t {
    Weather_None = 0,
    Weather_Rain = 1,
    Weather_Thunder = 2,
    Weather_Ogre = 3,
    Weather_Hot = 4,
    Weather_Wind_Left = 5,
    Weather_Wind_Right = 6,
    Weather_Tornado = 7,
    Weather_Blizzard = 8,
};

enum enumTerrainType : int32_t {
    Terrain_None = 100,
    Terrain_Prairie = 101,
    Terrain_Snow = 102,
    Terrain_Volcano = 103,
    Terrain_Swamp = 104,
    Terrain_Desert = 105,
    Terrain_Valley = 106,
};

// The battle's weather and terrain: effects on each unit the map puts on
// the field, and timed effects at the player's army's position. Lives
// until the application exits, so a kind once set stays for later battles.
class CRVWeatherTerrainMgr {
public:
    using Effect = void (CRVWeatherTerrainMgr::*)(float x, CRVMapUnit* unit);

    static CRVWeatherTerrainMgr* share();
    static void purge();

    void setWeatherType(enumWeatherType type) { m_eWeatherType = type; }
    void setTerrainType(enumTerrainType type) { m_eTerrainType = type; }
    enumWeatherType getWeatherType() const { return m_eWeatherType; }
    enumTerrainType getTerrainType() const { return m_eTerrainType; }

    // The per-unit effects of rain, heat, blizzard, swamp and desert.
    void affectSprite(CRVMapUnit* unit);
    // The timed effects at position x.
    void affectBattleField(float x);
    // The per-step entry: the timed effects at the player's army.
    void updateTime(float dt);
    // A battle starts: the timed effects' clocks start from 0.
    void resetClock();

    float getElapsed() const { return m_fElapsed; }
    float getLastEffectTime() const { return m_fLastEffectTime; }

    void callRain(float x, CRVMapUnit* unit);
    void callThunder(float x, CRVMapUnit* unit);
    void callOgre(float x, CRVMapUnit* unit) {}
    void callHot(float x, CRVMapUnit* unit);
    void callWind_Left(float x, CRVMapUnit* unit) {}
    void callWind_Right(float x, CRVMapUnit* unit) {}
    void callTornado(float x, CRVMapUnit* unit);
    void callBlizzard(float x, CRVMapUnit* unit);
    void inPrairie(float x, CRVMapUnit* unit) {}
    void inSnow(float x, CRVMapUnit* unit);
    void inVolcano(float x, CRVMapUnit* unit);
    void inSwamp(float x, CRVMapUnit* unit);
    void inDesert(float x, CRVMapUnit* unit);
    void inValley(float x, CRVMapUnit* unit);

private:
    CRVWeatherTerrainMgr();
    void initWeather();
    void initTerrain();
    void call(int32_t kind, float x, CRVMapUnit* unit);
    // True (and the clock restarted) once more than the period has passed
    // since the last timed effect.
    bool timerStep(float period);

    enumWeatherType m_eWeatherType = Weather_None;
    enumTerrainType m_eTerrainType = Terrain_None;
    std::map<int32_t, Effect> m_mapEffects;
    float m_fElapsed = 0;
    float m_fLastEffectTime = 0;
    // The army position of the snow's last step.
    float m_fLastSnowX = 0;
};
