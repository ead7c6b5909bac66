#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <deque>
#include <map>
#include <string>

namespace engine {
class BitmapFontLabel;
}

// One request for a rising label; a missing request means the defaults.
struct RiseParam {
    enum Kind { kJump = 0, kExclaim = 1, kWave = 2, kStraight = 3 };
    int kind = kJump;
    float time = 0;     // seconds; 0 or less: the motion's default
    float fadeTime = 0; // seconds; 0 or less: the motion's default
    float scale = 1;    // 0 or less: 1
    int level = 0;      // only the jump reads it
    std::string prefix; // put before a number
};

// Floating combat text of one label type: one bitmap font, a pool of
// finished labels and of decoration nodes for reuse, and four motions
// (jump, exclaim, wave, straight) that end by returning the label to the
// pool; without its font a control shows nothing. The controls are registered by type for the battle; the
// motions draw from the battle generator, so a replay reproduces every offset.
class CRVRiseLabelControl : public engine::Node {
public:
    static constexpr int kLabelTag = 100;
    static constexpr int kWrapTag = 101;
    static constexpr int kDecorateTag = 102;
    static constexpr const char* kWrapName = "Wrap";

    // The label types the battle field creates at the start.
    enum Type { kDamageSide1 = 0, kDamage = 1, kCritical = 2, kHeal = 3, kBonus = 4 };

    // The registered control of that type, emptied and taken off its
    // parent (labels in flight are dropped), or a new registered one. The
    // caller adds it to a parent.
    static CRVRiseLabelControl* create(int type, const std::string& fontName, float scale);
    // An unregistered, autoreleased control with one pooled label "0".
    static CRVRiseLabelControl* create(const std::string& fontName, float scale);
    // The registered control, or null.
    static CRVRiseLabelControl* node(int type);
    // Releases every registered control.
    static void purge();
    // The node whose movement the controls follow; null for none.
    static void setRelativeNode(engine::Node* node);
    static engine::Node* getRelativeNode() { return m_pRelativeNode; }

    ~CRVRiseLabelControl() override;

    void add(const std::string& text, const engine::Point& mapPoint, int direction, const RiseParam* request);
    void add(int number, const engine::Point& mapPoint, int direction, const RiseParam* request);
    // A request of an unknown kind shows nothing.
    // The number wrapped in a container that decorations join; answers the
    // wrap's index among the control's children (-1 without the font or for
    // an unknown kind).
    int addInWrap(int number, const engine::Point& mapPoint, int direction, const RiseParam* request);
    // A picture ("fonts/" + fileName) beside the wrap at index; rel (1, 0)
    // just right of the number, (-1, 0) just left. Nothing for a missing
    // index or picture. Always -1.
    int insertDecorate(int index, const std::string& fileName, const engine::Point& rel, float scale,
                       int zOrder);
    // Releases every pooled label and decoration.
    void clear();

    static std::string getContent(int number, const RiseParam* request);

    const std::string& getFontFile() const { return m_sFontFile; }
    float getLabelScale() const { return m_fScale; }
    size_t pooledLabels() const { return m_labelPool.size(); }
    size_t pooledDecorations(const std::string& name) const;
    const engine::Point& getStartPoint() const { return m_startPoint; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    CRVRiseLabelControl(const std::string& fontName, float scale);

    static bool isKnownKind(const RiseParam* request);
    engine::BitmapFontLabel* get(const std::string& text);
    engine::Node* getDecorate(const std::string& name);
    void riseAction(engine::Node* node, const engine::Point& mapPoint, int direction,
                    const RiseParam* request);
    void runJump(engine::Node* node, int direction, const RiseParam& request);
    void runExclaim(engine::Node* node, const RiseParam& request);
    void runWave(engine::Node* node, const RiseParam& request);
    void runStraight(engine::Node* node, const RiseParam& request);
    void finishCallback(engine::Node* node);
    void poolLabel(engine::BitmapFontLabel* label);

    std::string m_sFontFile;
    float m_fScale = 1;
    std::deque<engine::BitmapFontLabel*> m_labelPool;                // retained
    std::map<std::string, std::deque<engine::Node*>> m_decoratePool; // retained
    engine::Point m_startPoint;

    static std::map<int, CRVRiseLabelControl*> m_mapLabelControl; // retained
    static engine::Node* m_pRelativeNode;                         // retained
};
