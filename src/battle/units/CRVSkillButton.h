#pragma once

class CRVLifeBarAuto;
class lua_CRVSpriteRole;

// A wake button as the hero unit it is linked to sees it: the unit shows,
// quenches, clocks and holds back its button through this part, and reads
// the fury it shows. The HUD's buttons implement it.
class CRVSkillButton {
public:
    // Set while a hero's wake pauses the whole battle: no wake button
    // accepts a tap or wakes by itself. Cleared at every battle's start.
    static bool m_bAllDisable;

    CRVSkillButton() = default;
    CRVSkillButton(const CRVSkillButton&) = delete;
    CRVSkillButton& operator=(const CRVSkillButton&) = delete;

    virtual void updateProgress(float amount) = 0;
    virtual void show(bool show) = 0;
    virtual void quench(bool off) = 0;
    virtual void clock(float seconds) = 0;
    // The fury bar's percentage.
    virtual float getFury() = 0;
    // A counted hold: with hold the counter goes up and the answer is true
    // only when it was 0; without, it goes down (never below 0) and the
    // answer is true when it reaches 0.
    virtual bool remand(bool hold);
    // Links the hero (retained; null releases it).
    virtual void setTarget(lua_CRVSpriteRole* hero);
    virtual void setLifeBar(CRVLifeBarAuto*) {}
    virtual void setFuryBar(CRVLifeBarAuto*) {}
    virtual CRVLifeBarAuto* getLifeBar() { return nullptr; }
    virtual CRVLifeBarAuto* getFuryBar() { return nullptr; }
    virtual ~CRVSkillButton();

    int getRemandCount() const { return m_nRemandCount; }
    lua_CRVSpriteRole* getHost() const { return m_pHost; }

protected:
    void releaseHost() { setHost(nullptr); }
    void setHost(lua_CRVSpriteRole* hero);

    int m_nRemandCount = 0;
    lua_CRVSpriteRole* m_pHost = nullptr; // retained
};
