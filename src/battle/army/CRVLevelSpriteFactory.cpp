/*
 * Runs a level as a timed series of waves read from XML. loadLevel parses the file and initialises
 * the behaviour tree that initBT built, and update then ticks that tree while the factory is
 * active, so a level has to be loaded before setActive(true). The tree's steps pass state through
 * members: gotoNextWave picks the wave node, initWave copies its times, onWaveBegin stamps the
 * start, and the waiting steps compare m_fElapsed with that stamp. The wave and sprite pointers
 * lead into the parsed document and are valid only until clean.
 */
#include "src/battle/army/CRVLevelSpriteFactory.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVSpriteBrainNodes.h"
#include "src/core/behaviour/BoolCondition.h"
#include "src/core/behaviour/FunctionCall.h"
#include "src/core/behaviour/WaitForSignalFunction.h"

#include "engine/base/Assert.h"
#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/base/NestingDepth.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstdlib>

CRVLevelSpriteFactory* CRVLevelSpriteFactory::node() {
    auto* factory = new CRVLevelSpriteFactory();
    if (!factory->init()) {
        delete factory;
        return nullptr;
    }
    // The creation reference goes to the autorelease pool, so a caller that keeps the factory must
    // retain it or add it to a parent.
    factory->autorelease();
    return factory;
}

CRVLevelSpriteFactory::~CRVLevelSpriteFactory() = default;

bool CRVLevelSpriteFactory::init() {
    if (!CRVLevelSpriteFactoryNode::init()) return false;
    initBT();
    return true;
}

namespace {

using Factory = CRVLevelSpriteFactory;
using CRVSpriteBrainNodes::priority;
using CRVSpriteBrainNodes::sequence;
using TreeNode = BehaviorTree::BehaviorTreeNode;

TreeNode* call(void (Factory::*member)()) {
    return new BehaviorTree::FunctionCall<Factory>([member](Factory* f) { (f->*member)(); });
}
TreeNode* is(bool (Factory::*member)()) {
    return new BehaviorTree::BoolCondition<Factory>([member](Factory* f) { return (f->*member)(); }, true);
}
TreeNode* waitFor(bool (Factory::*member)(), bool expected) {
    return new BehaviorTree::WaitForSignalFunction<Factory>([member](Factory* f) { return (f->*member)(); },
                                                            expected);
}

} // namespace

void CRVLevelSpriteFactory::initBT() {
    TreeNode* wave =
        sequence({is(&Factory::gotoNextWave), call(&Factory::setWavePercent), call(&Factory::showWaveText),
                  call(&Factory::onWaveBegin), waitFor(&Factory::checkSpriteOut, false),
                  waitFor(&Factory::waitingForWaveEnd, true),
                  waitFor(&Factory::waitingForAllDevilDeadInWave, true), call(&Factory::onWaveEnd)});
    TreeNode* levelEnd =
        sequence({waitFor(&Factory::waitingForAllDevilDead, true), call(&Factory::onLevelEnd)});
    // The order inside priority matters: levelEnd gets its turn when the wave branch fails, which
    // happens once gotoNextWave finds no wave left. Were levelEnd listed first, an empty map would
    // end the level before its first wave.
    m_pRoot.reset(sequence({call(&Factory::setTimePocketWatchStartTime),
                            waitFor(&Factory::waitingForTimePocketWatch, true), priority({wave, levelEnd})}));
}

// --- the file ---

bool CRVLevelSpriteFactory::loadLevel(const std::string& path) {
    // Cleaning first means that a failed load leaves no level at all, rather than the previous
    // one.
    clean();
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(path);
    unsigned long size = 0;
    unsigned char* data = files->getFileData(fullPath.c_str(), "rb", &size);
    if (!data || size == 0 || size > engine::limits::kMaxFileBytes) {
        delete[] data;
        return false;
    }
    m_fileBuffer.assign(data, data + size);
    delete[] data;
    // rapidxml parses in place: it needs writable, zero-terminated text, and its nodes point into
    // that text. The buffer must therefore stay unchanged for as long as the document lives.
    m_fileBuffer.push_back('\0');
    // The parser recurses into nested elements, so the depth is checked before parsing; exhausting
    // the stack would not raise the parse_error caught below.
    if (!engine::checkXmlNesting(m_fileBuffer.data(), m_fileBuffer.size(), "level file " + path)) {
        clean();
        return false;
    }
    m_pDocument = std::make_unique<rapidxml::xml_document<char>>();
    try {
        m_pDocument->parse<rapidxml::parse_default>(m_fileBuffer.data());
    } catch (const rapidxml::parse_error& error) {
        engine::log("refused level file %s: %s", path.c_str(), error.what());
        clean();
        return false;
    }
    XmlNode* first = m_pDocument->first_node();
    m_pWaveList = first ? first->first_node("ListCRVWave") : nullptr;
    ENGINE_ASSERT(m_pWaveList, "");
    initWavePosition();
    // The tree is built once and serves every level, so each load initialises it again. m_fElapsed
    // runs on from the last level, which works because waves are timed as differences from
    // m_fWaveStart.
    m_pRoot->init(this);
    m_nRepeat = 0;
    m_bFirstWave = true;
    return true;
}

void CRVLevelSpriteFactory::clean() {
    // The node pointers go before the document that owns the nodes, and the document before the
    // text those nodes point into.
    m_pWaveList = nullptr;
    m_pCurrentWave = nullptr;
    m_pCurrentSprite = nullptr;
    m_pDocument.reset();
    m_fileBuffer.clear();
    m_fileBuffer.shrink_to_fit();
    m_wavePercents.clear();
    m_nWavePercent = 0;
}

// A missing or empty child reads as "0", so childFloat and childInt return 0 for it, and
// showWaveText's comparison with "true" fails.
std::string CRVLevelSpriteFactory::childText(XmlNode* parent, const char* name) {
    XmlNode* child = parent ? parent->first_node(name) : nullptr;
    if (!child || child->value_size() == 0) return "0";
    return std::string(child->value(), child->value_size());
}

float CRVLevelSpriteFactory::childFloat(XmlNode* parent, const char* name) {
    return std::strtof(childText(parent, name).c_str(), nullptr);
}

int CRVLevelSpriteFactory::childInt(XmlNode* parent, const char* name) {
    return static_cast<int>(std::strtol(childText(parent, name).c_str(), nullptr, 10));
}

void CRVLevelSpriteFactory::initWavePosition() {
    m_wavePercents.clear();
    std::vector<double> shares;
    for (XmlNode* wave = m_pWaveList ? m_pWaveList->first_node("CRVWave") : nullptr; wave;
         wave = wave->next_sibling("CRVWave")) {
        // The end wait is left out of a wave's share, and repeats multiply it. Two waves of width
        // 30 and wait 10, played once and twice, have shares 20 and 40, so their percents are
        // 20/60 = 33 and 60/60 = 100.
        const double width = childFloat(wave, "WaveWidth") - childFloat(wave, "WaitingEndTime");
        shares.push_back(std::max(0.0, width) * childInt(wave, "doTimes"));
    }
    double total = 0;
    for (double share : shares)
        total += share;
    double sum = 0;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        sum += shares[i];
        m_wavePercents[static_cast<int>(i)] = total > 0 ? static_cast<int>(sum / total * 100) : 0;
    }
}

int CRVLevelSpriteFactory::wavePercentAt(int index) const {
    auto it = m_wavePercents.find(index);
    return it == m_wavePercents.end() ? -1 : it->second;
}

// --- running ---

void CRVLevelSpriteFactory::setActive(bool active) {
    m_bActive = active;
}

void CRVLevelSpriteFactory::onEnter() {
    CRVLevelSpriteFactoryNode::onEnter();
    scheduleUpdate();
}

void CRVLevelSpriteFactory::onExit() {
    unscheduleUpdate();
    CRVLevelSpriteFactoryNode::onExit();
}

void CRVLevelSpriteFactory::update(float dt) {
    if (!m_bActive) return;
    // Time advances only while the factory is active, so deactivating it freezes the wave timers
    // along with the tree.
    m_fElapsed += dt;
    m_pRoot->execute(this);
}

void CRVLevelSpriteFactory::setTimePocketWatchStartTime() {
    m_fPocketWatchStart = m_fElapsed;
}

bool CRVLevelSpriteFactory::waitingForTimePocketWatch() {
    if (m_fPocketWatchWait < 0) return true;
    if (m_fElapsed - m_fPocketWatchStart <= m_fPocketWatchWait) return false;
    // The wait is used up once it has passed: back at -1, it lets the next check through at once
    // until setTimePocketWatch sets another.
    m_fPocketWatchWait = -1;
    return true;
}

// Each call starts one playing of a wave. With doTimes 2 on the first wave, the calls take
// m_nRepeat to 1 and then 2, and the third moves to the next wave with m_nRepeat at 1, since that
// call already counts as its first playing. After the last wave the node is null and further calls
// return false.
bool CRVLevelSpriteFactory::gotoNextWave() {
    if (m_bFirstWave) {
        m_bFirstWave = false;
        ENGINE_ASSERT(!m_pCurrentSprite, "");
        m_pCurrentWave = m_pWaveList ? m_pWaveList->first_node("CRVWave") : nullptr;
        if (m_pCurrentWave) initWave();
    }
    if (!m_pCurrentWave) return false;
    if (m_nRepeat < childInt(m_pCurrentWave, "doTimes")) {
        ++m_nRepeat;
        return true;
    }
    m_nRepeat = 1;
    m_pCurrentSprite = nullptr;
    m_pCurrentWave = m_pCurrentWave->next_sibling("CRVWave");
    if (!m_pCurrentWave) return false;
    initWave();
    return true;
}

void CRVLevelSpriteFactory::initWave() {
    m_fEndWait = childFloat(m_pCurrentWave, "WaitingEndTime");
    // WaveWidth covers the whole wave, including the end wait. With a width of 30 and a wait of
    // 10, waitingForWaveEnd holds for 20 seconds, and the wait for an empty map may last until
    // second 30.
    m_fWaveLength = childFloat(m_pCurrentWave, "WaveWidth") - m_fEndWait;
    engine::log("baseTime = %f waitingEndTime = %f", m_fWaveLength, m_fEndWait);
    const int mode = childInt(m_pCurrentWave, "WeatherMode");
    if (mode != m_nWeatherMode) m_nWeatherMode = mode;
}

void CRVLevelSpriteFactory::setWavePercent() {
    ENGINE_ASSERT(m_pCurrentWave, "");
    int index = 0;
    for (XmlNode* wave = m_pWaveList ? m_pWaveList->first_node("CRVWave") : nullptr;
         wave && wave != m_pCurrentWave; wave = wave->next_sibling("CRVWave"))
        ++index;
    m_nWavePercent = std::max(0, wavePercentAt(index));
}

void CRVLevelSpriteFactory::showWaveText() {
    ENGINE_ASSERT(m_pCurrentWave, "");
    if (childText(m_pCurrentWave, "ShowWaveText") != "true") return;
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->showWaveText();
}

void CRVLevelSpriteFactory::onWaveBegin() {
    m_fWaveStart = m_fElapsed;
}

void CRVLevelSpriteFactory::readEntryTime() {
    m_fNextEntryTime = childFloat(m_pCurrentSprite, "InTime");
}

// Returns true while entries remain, which is why the tree waits for false. A null
// m_pCurrentSprite means the list has to be started, so finishing it also prepares the wave's next
// repeat.
bool CRVLevelSpriteFactory::checkSpriteOut() {
    if (!m_pCurrentSprite) {
        XmlNode* sprites = m_pCurrentWave ? m_pCurrentWave->first_node("Sprites") : nullptr;
        m_pCurrentSprite = sprites ? sprites->first_node() : nullptr;
        if (!m_pCurrentSprite) return false;
        readEntryTime();
    }
    // One tick releases every consecutive entry that is due, in file order. An entry with InTime 2
    // placed after one with InTime 5 is held back until the 5 has passed.
    while (m_pCurrentSprite && m_fNextEntryTime < m_fElapsed - m_fWaveStart) {
        createWaveSprite(m_pCurrentSprite);
        m_pCurrentSprite = m_pCurrentSprite->next_sibling();
        if (m_pCurrentSprite) readEntryTime();
    }
    return m_pCurrentSprite != nullptr;
}

void CRVLevelSpriteFactory::createWaveSprite(XmlNode*) {}

bool CRVLevelSpriteFactory::waitingForWaveEnd() {
    if (m_fElapsed <= m_fWaveStart + m_fWaveLength) return false;
    engine::log("CRVLevelSpriteFactory::waitingForWaveEnd true");
    return true;
}

bool CRVLevelSpriteFactory::waitingForAllDevilDeadInWave() {
    // Units still on the map cannot hold up the next wave beyond this limit; an empty map ends the
    // wait earlier.
    if (m_fElapsed > m_fWaveStart + m_fWaveLength + m_fEndWait) {
        engine::log("CRVLevelSpriteFactory::waitingForAllDevilDeadInWave timeout");
        return true;
    }
    return mapUnitCount() == 0;
}

void CRVLevelSpriteFactory::onWaveEnd() {
    if (m_pCurrentWave) m_fEndWait = childFloat(m_pCurrentWave, "WaitingEndTime");
}

bool CRVLevelSpriteFactory::waitingForAllDevilDead() {
    // There is no time limit here, unlike within a wave: the level stays open until the count
    // reaches 0.
    return mapUnitCount() == 0;
}

void CRVLevelSpriteFactory::onLevelEnd() {
    // Deactivating stops update from ticking the tree, so the field is not told of the finish
    // again on the next frame.
    setActive(false);
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->onGameFinish();
}

int CRVLevelSpriteFactory::mapUnitCount() const {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Without a map the count is 0, so both waits for an empty map pass.
    if (!map) return 0;
    CRVMapCount& count = map->getMapCount();
    return count.getTypeCount(1) + count.getTypeCount(2) + count.getTypeCount(4) + count.getTypeCount(8);
}
