#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Draws its children only where its stencil node draws (or, inverted,
// only where it does not). With an alpha threshold below 1, stencil
// pixels whose texture alpha is at or below it do not count. Clipping
// nodes nest up to 8 deep (one stencil bit each); deeper ones draw their
// children unclipped, with a log line.
class ClippingNode : public Node {
public:
    static constexpr int kMaxDepth = 8;

    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    bool init() override;
    bool init(Node* stencil);

    Node* getStencil() const { return m_pStencil; }
    // Retained. The stencil is drawn in this node's space.
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(float threshold) { m_fAlphaThreshold = threshold; }
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool inverted) { m_bInverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

private:
    void drawStencil();
    void visitChildrenAndSelf();

    Node* m_pStencil = nullptr;
    float m_fAlphaThreshold = 1;
    bool m_bInverted = false;

    static int s_layer;
};

} // namespace engine
