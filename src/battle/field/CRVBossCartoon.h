#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CRVMapUnit;

// How a boss's figure stands in its entrance cut-in.
struct CartoonParam {
    CartoonParam(const char* background, float scale, const engine::Point& anchor)
        : m_strBackground(background ? background : ""), m_fScale(scale), m_ptAnchor(anchor) {}

    std::string m_strBackground;
    float m_fScale = 1;
    engine::Point m_ptAnchor;
};

// Stages a boss's entrance before its plot: the battle freezes except the
// boss and the camera, the camera travels to the boss, the boss is born,
// a full-screen cut-in shows its figure and name, then the camera and the
// battle resume and "Notification_BossPlot" hands over to the plot runner.
// A node that is never on stage, marked running so that the entrance's
// steps play on it: a boss the pool takes back meanwhile ends nothing
// early, so the battle always resumes and the plot always starts. What it
// puts on its plugins' bones comes off once that plugin has left the stage
// (or with the next cut-in, or the purge): the plugins go back to their
// pool and are handed out again, and the boss figure goes back to the unit
// pool. One per battle.
class CRVBossCartoon : public engine::Node {
public:
    static constexpr int kActionBorn = 4;

    static CRVBossCartoon* share();
    static CRVBossCartoon* existing();
    static void purge();
    // The cut-in entries by boss configuration name (made once).
    static const std::map<std::string, CartoonParam>& createBossBackgroundMap();

    ~CRVBossCartoon() override;

    void showBossCartoon(CRVMapUnit* boss);
    bool checkBossCartoon();
    // The scripts' "G_ChapterLogic:GetChapterIsPass(chapter, level, 1)".
    bool checkChapterIsPass();
    void executeBossCartoon();
    // 1 on the way in, 0 on the way out.
    void moveCameraToBoss(int data);
    void setAllArmyActive(int data);
    void setUIVisable(bool visible);
    void noticePlot();

    const std::string& getBossName() const { return m_strBossName; }
    // The boss being staged while it is still that unit, else null.
    CRVMapUnit* getBoss() const;
    // The cut-in's figure while it is still that unit and not given back.
    CRVMapUnit* getFigure() const;

private:
    CRVBossCartoon();

    void holdFigure(CRVMapUnit* figure);
    void holdPicture(engine::Node* picture);
    // Every frame while something is shown: what has left the stage comes
    // off.
    void checkShown(float);
    void releaseShown();
    void giveBackFigure();

    std::string m_strBossName;
    engine::WeakRef<engine::Node> m_boss;
    int64_t m_nBossId = 0;
    engine::WeakRef<engine::Node> m_figure;
    int64_t m_nFigureId = 0;
    // The figure's anchor as the pool gave it, given back with it.
    engine::Point m_ptFigureAnchor;
    // The name and background pictures (two at most).
    std::vector<engine::WeakRef<engine::Node>> m_pictures;
};
