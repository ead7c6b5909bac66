/*
 * Clips a subtree with the GL stencil buffer, giving each active nesting level one bit. visit()
 * claims the next bit through the static s_layer, draws the stencil node into that bit with colour
 * writes off, then draws this node and its children under a test of that bit and the lower ones.
 * The stencil settings found on entry are saved first and put back at the end, so an outer
 * clipping node carries on with its own test. The stencil node is not added to the child list, so
 * enter and exit calls are forwarded to it by hand.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/NodeDraw.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/ShaderCache.h"

#include <functional>

namespace engine {

// Bit index of the innermost clipping node being visited, -1 outside of one. Each increment in
// visit() needs its matching decrement, or later nodes would work on the wrong bit.
int ClippingNode::s_layer = -1;

namespace {

// Saves and restores the stencil state around one clipping node.
struct StencilState {
    GLboolean enabled = GL_FALSE;
    GLint writeMask = 0, func = 0, ref = 0, valueMask = 0, fail = 0, passDepthFail = 0, passDepthPass = 0;

    void save() {
        enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
        glGetIntegerv(GL_STENCIL_FUNC, &func);
        glGetIntegerv(GL_STENCIL_REF, &ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &passDepthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &passDepthPass);
    }
    void restore() const {
        glStencilFunc(func, ref, valueMask);
        glStencilOp(fail, passDepthFail, passDepthPass);
        glStencilMask(writeMask);
        if (enabled)
            glEnable(GL_STENCIL_TEST);
        else
            glDisable(GL_STENCIL_TEST);
    }
};

void forEachInTree(Node* node, const std::function<void(Node*)>& fn) {
    fn(node);
    for (Node* child : node->getChildren())
        forEachInTree(child, fn);
}

} // namespace

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* n = new ClippingNode();
    if (!n->init(stencil)) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

ClippingNode::~ClippingNode() {
    if (m_pStencil) m_pStencil->release();
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    m_fAlphaThreshold = 1;
    m_bInverted = false;
    return true;
}

// The new stencil is retained before the old one is released, so a node that only the old stencil
// keeps alive survives the swap. On a running node the enter and exit calls are made here, since
// this node's own onEnter() has already passed.
void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_pStencil) return;
    if (stencil) stencil->retain();
    if (m_pStencil) {
        if (m_pStencil->isRunning()) m_pStencil->onExit();
        m_pStencil->release();
    }
    m_pStencil = stencil;
    if (m_pStencil && isRunning()) m_pStencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_pStencil) m_pStencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (m_pStencil) m_pStencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (m_pStencil) m_pStencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (m_pStencil) m_pStencil->onExit();
    Node::onExit();
}

// The split counts on children being in ascending z order: with z of -2, -1, 0 and 3, the first
// two are drawn, then this node, then the last two.
void ClippingNode::visitChildrenAndSelf() {
    // Node::visit would push and apply this node's transform again; the
    // caller has done both, so draw in the current space.
    auto& children = getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        children[i]->visit();
    draw();
    for (; i < children.size(); ++i)
        children[i]->visit();
}

// Below a threshold of 1, nodes in the stencil tree that use the plain texture-colour program are
// switched to the alpha-test one; nodes with another program keep it. The caller has already set
// up the stencil test and the transform.
void ClippingNode::drawStencil() {
    if (m_fAlphaThreshold < 1) {
        GLProgram* alphaTest =
            ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColorAlphaTest);
        if (alphaTest) {
            alphaTest->setUniformLocationWith1f(alphaTest->getStandardUniform(GLProgram::kUniformAlphaValue),
                                                m_fAlphaThreshold);
            GLProgram* plain = ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor);
            forEachInTree(m_pStencil, [&](Node* n) {
                if (n->getShaderProgram() == plain) n->setShaderProgram(alphaTest);
            });
        }
    }
    m_pStencil->visit();
}

void ClippingNode::visit() {
    if (!isVisible()) return;
    if (!m_pStencil || !m_pStencil->isVisible()) {
        // No stencil: an inverted node shows everything, a plain one nothing.
        if (m_bInverted) Node::visit();
        return;
    }
    // Returns before s_layer changes, so the count stays balanced. With eight nodes active s_layer
    // is 7 and 7 + 1 reaches kMaxDepth. The outer nodes' test is still set, so only this node's
    // own stencil is ignored.
    if (s_layer + 1 >= kMaxDepth) {
        log("ClippingNode: nesting deeper than %d, drawing unclipped", kMaxDepth);
        Node::visit();
        return;
    }
    ++s_layer;
    // At s_layer 2, maskLayer is 4 (binary 100) and maskLayerAndBelow is 4 | 3 = 7 (binary 111).
    const GLuint maskLayer = 1u << s_layer;
    const GLuint maskLayerAndBelow = maskLayer | (maskLayer - 1);

    // Draws queued so far belong to the state outside this node and must reach GL before the
    // stencil settings change.
    GLState::flushPendingDraws();
    StencilState saved;
    saved.save();
    // Read back instead of taken to be all on: a clipping node inside another one's stencil is
    // visited while colour writes are off.
    GLboolean colorMask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);

    ModelViewScope scope;
    transform();

    glEnable(GL_STENCIL_TEST);
    // The write mask also limits glClear, so the bits of outer nodes survive the clear below.
    glStencilMask(maskLayer);
    // Our bit: 0 everywhere (1 when inverted), then the stencil's pixels flip it.
    glClearStencil(m_bInverted ? 0xFF : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // GL_NEVER fails every fragment of the stencil node, so only the fail operation acts: it
    // writes our bit as 1, or as 0 when inverted.
    glStencilFunc(GL_NEVER, maskLayer, maskLayer);
    glStencilOp(m_bInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    NodeDraw::setDrawingStencil(true);
    drawStencil();
    // Queued stencil draws have to go out while colour writes are still off and our bit is still
    // writable.
    GLState::flushPendingDraws();
    NodeDraw::setDrawingStencil(false);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);

    // Children draw where this bit and every outer clipping node's bit are set.
    glStencilMask(0);
    // At s_layer 1 the reference is 3 (binary 11). A pixel holding binary 10 is inside this
    // stencil but outside the outer one, so it fails.
    glStencilFunc(GL_EQUAL, maskLayerAndBelow, maskLayerAndBelow);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    visitChildrenAndSelf();
    GLState::flushPendingDraws();

    saved.restore();
    --s_layer;
}

} // namespace engine
