#pragma once

#include "engine/base/Object.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Array;
class Node;
} // namespace engine

// Makes the battle's scenery endless: each background layer of the camera
// parallax node holds a few pieces ("gb<layer>_<piece>") side by side, and
// as the army advances the piece that fell behind moves to the front of its
// layer. In timed defence battles it also works backwards.
class CRVBackgroundSplice {
public:
    // One piece of scenery.
    class CRVSpliceElement : public engine::Object {
    public:
        static CRVSpliceElement* create();

        // How far the army travels while this piece scrolls past.
        float span() const { return m_fRatio != 0 ? m_fWidth / m_fRatio * m_fScaleX : 0; }

        engine::Node* m_pNode = nullptr; // not retained
        std::string m_strName;
        int m_nLayer = 0;
        int m_nIndex = 0;
        float m_fX = 0;
        float m_fRatio = 1.0f;
        float m_fScaleX = 1.0f;
        float m_fWidth = 0;
    };

    static constexpr float kCheckInterval = 0.2f;
    static constexpr int kLookAhead = 2;

    virtual ~CRVBackgroundSplice();

    static CRVBackgroundSplice* share();
    static void purge();

    // Finds the pieces among the children of the shared battle field's
    // parent; works backwards in timed defence battles (chapter type 3).
    void init();
    // The same over the children of a given parent.
    void initWithParent(engine::Node* parent, bool timedDefence);
    void checkSplice(float dt, float x);

    int getLayerCount() const { return m_nLayerCount; }
    engine::Array* getLayer(int layer) const;
    int getCurrentPiece(int layer) const;
    float getConsumedDistance(int layer) const;

private:
    CRVBackgroundSplice() = default;
    void clear();
    void spliceLayer(int layer, float x);
    // Moves a piece's node to x within its parallax parent; false when the
    // parent is not a parallax node.
    static bool movePiece(CRVSpliceElement* piece, float x);

    static CRVBackgroundSplice* s_pShare;

    int m_nLayerCount = 0;
    std::map<int, engine::Array*> m_mapLayers; // arrays retained
    std::vector<int> m_vecOffsets;
    std::vector<int> m_vecCurrent;
    std::vector<float> m_vecConsumed;
    float m_fLastX = 0;
    float m_fLastCheckTime = 0;
    float m_fTime = 0;
    bool m_bTimedDefence = false;
};
