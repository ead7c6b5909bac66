#pragma once

#include "src/battle/field/CRVLevelSpriteFactoryNode.h"
#include "src/core/behaviour/BehaviorTreeNode.h"

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Plays a level's waves from an XML file: under "ListCRVWave", each
// "CRVWave" has a width in seconds ("WaveWidth"), an end wait
// ("WaitingEndTime"), a repeat count ("doTimes"), an announcement
// ("ShowWaveText"), a weather mode ("WeatherMode") and its units
// ("Sprites", each with an "InTime" in seconds after the wave's start).
// The level ends when every wave is done and the map is empty. A
// behaviour tree ticked from the per-frame update runs the waves while the
// factory is active.
class CRVLevelSpriteFactory : public CRVLevelSpriteFactoryNode {
public:
    using XmlNode = rapidxml::xml_node<char>;

    static CRVLevelSpriteFactory* node();
    ~CRVLevelSpriteFactory() override;

    bool loadLevel(const std::string& path) override;
    void setActive(bool active) override;
    void clean() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The tree's steps.
    void setTimePocketWatchStartTime();
    bool waitingForTimePocketWatch();
    bool gotoNextWave();
    void setWavePercent();
    void showWaveText();
    void onWaveBegin();
    bool checkSpriteOut();
    bool waitingForWaveEnd();
    bool waitingForAllDevilDeadInWave();
    void onWaveEnd();
    bool waitingForAllDevilDead();
    void onLevelEnd();

    bool isActive() const { return m_bActive; }
    float getElapsed() const { return m_fElapsed; }
    // The share of the level played when the current wave ends, in percent
    // (truncated); 0 before the first wave.
    int getWavePercent() const { return m_nWavePercent; }
    // The percent of the wave at that place in the file, -1 for none.
    int wavePercentAt(int index) const;
    // How many times the current wave has been started.
    int getRepeatCount() const { return m_nRepeat; }
    XmlNode* getCurrentWave() const { return m_pCurrentWave; }
    int getWeatherMode() const { return m_nWeatherMode; }
    // Waits before the next step of the tree (negative: none).
    void setTimePocketWatch(float seconds) { m_fPocketWatchWait = seconds; }

protected:
    CRVLevelSpriteFactory() = default;
    bool init() override;
    // The unit of a wave's "Sprites" child whose time has come. The battle
    // creates nothing from level files: the hook does nothing.
    virtual void createWaveSprite(XmlNode* sprite);
    // The map's units of every counted type; the map is empty at 0.
    virtual int mapUnitCount() const;

private:
    void initBT();
    void initWavePosition();
    void initWave();
    static std::string childText(XmlNode* parent, const char* name);
    static float childFloat(XmlNode* parent, const char* name);
    static int childInt(XmlNode* parent, const char* name);
    void readEntryTime();

    float m_fElapsed = 0;
    std::unique_ptr<BehaviorTree::BehaviorTreeNode> m_pRoot;
    std::vector<char> m_fileBuffer;
    std::unique_ptr<rapidxml::xml_document<char>> m_pDocument;
    XmlNode* m_pWaveList = nullptr;
    XmlNode* m_pCurrentWave = nullptr;
    XmlNode* m_pCurrentSprite = nullptr;
    int m_nRepeat = 0;
    float m_fWaveStart = 0;
    float m_fWaveLength = 0;
    float m_fEndWait = 0;
    float m_fPocketWatchStart = 0;
    float m_fPocketWatchWait = -1;
    float m_fNextEntryTime = 0;
    bool m_bFirstWave = true;
    // Keyed by the wave's place in the file, so the order never depends on
    // where the parser put its nodes.
    std::map<int, int> m_wavePercents;
    int m_nWavePercent = 0;
    int m_nWeatherMode = 0;
    bool m_bActive = false;
};
