/*
 * Keeps a tree of sprites that share one atlas and turns it into a single list of quads on every
 * draw. The init methods build the atlas first, then choose blend and program from its texture.
 * Adding and removing children keeps each direct child sprite's batch pointer in step with its
 * parent. visit() applies the node's transform and calls draw(), which sizes the atlas, has
 * collectQuads() fill it from index 0 and issues the draw; the children are not visited on their
 * own.
 */
#include "engine/sprite/SpriteBatchNode.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureAtlas.h"
#include "engine/sprite/TextureCache.h"

namespace engine {

// The result is autoreleased, so a caller that keeps it must retain it or add it to a parent. A
// failed init deletes the object and gives null.
SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    auto* b = new SpriteBatchNode();
    if (!b->initWithFile(file, capacity)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    auto* b = new SpriteBatchNode();
    if (!b->initWithTexture(texture, capacity)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

// Sprites can outlive the batch node when someone else retains them, so their back pointers are
// cleared before it goes.
SpriteBatchNode::~SpriteBatchNode() {
    for (Node* child : getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child)) s->setBatchNode(nullptr);
    if (m_pTextureAtlas) m_pTextureAtlas->release();
}

bool SpriteBatchNode::init() {
    return initWithTexture(nullptr, kDefaultCapacity);
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned capacity) {
    Texture2D* t = TextureCache::sharedTextureCache()->addImage(file);
    if (!t) {
        log("SpriteBatchNode: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(t, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    if (!Node::init()) return false;
    if (m_pTextureAtlas) m_pTextureAtlas->release();
    m_pTextureAtlas = new TextureAtlas();
    // A capacity of 0 becomes the default, 29.
    m_pTextureAtlas->initWithTexture(texture, capacity ? capacity : kDefaultCapacity);
    // Must follow the atlas setup, because the blend choice reads the texture through the atlas.
    updateBlendFunc();
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor));
    return true;
}

Texture2D* SpriteBatchNode::getTexture() const {
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (m_pTextureAtlas) m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

// Without a texture the straight alpha blend is chosen. setTexture() runs this too, so a blend set
// by hand lasts only until the next texture change.
void SpriteBatchNode::updateBlendFunc() {
    Texture2D* t = getTexture();
    m_blendFunc = t && t->hasPremultipliedAlpha() ? kBlendAlphaPremultiplied : kBlendAlphaNonPremultiplied;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        ENGINE_ASSERT(false, "SpriteBatchNode only takes sprites");
        return;
    }
    // A sprite that has no texture yet is accepted.
    if (sprite->getTexture() && sprite->getTexture() != getTexture()) {
        ENGINE_ASSERT(false, "a sprite of a batch node must use the batch node's texture");
        return;
    }
    Node::addChild(child, zOrder, tag);
    sprite->setBatchNode(this);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    // The parent test leaves the batch pointer of another node's sprite alone. Clearing comes
    // before the removal, which may drop the last reference to the child.
    if (auto* s = dynamic_cast<Sprite*>(child); s && s->getParent() == this) s->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* child : getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child)) s->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
}

void SpriteBatchNode::visit() {
    if (!isVisible()) return;
    ModelViewScope scope;
    transform();
    draw();
}

// Recursion carries the transform from node to batch space and one running index, which is also
// the drawing order. For a sprite P with children A at z -1 and B at z 0, A gets 0, P gets 1 and B
// gets 2. A hidden child drops out with its whole subtree.
void SpriteBatchNode::collectQuads(Node* node, const AffineTransform& toBatch, unsigned& index) {
    // Children below z 0 come before their parent, the rest after.
    auto& children = node->getChildren();
    size_t i = 0;
    auto visitChild = [&](Node* child) {
        if (!child->isVisible()) return;
        collectQuads(child, child->nodeToParentTransform().concat(toBatch), index);
    };
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        visitChild(children[i]);
    // A sprite without a texture uses no index, but its children are still collected.
    if (auto* s = dynamic_cast<Sprite*>(node); s && node != this && s->getTexture()) {
        s->setAtlasIndex(index);
        m_pTextureAtlas->updateQuad(s->quadTransformedBy(toBatch), index++);
    }
    for (; i < children.size(); ++i)
        visitChild(children[i]);
}

void SpriteBatchNode::draw() {
    if (!m_pTextureAtlas) return;
    unsigned count = 0;
    // Count first so that the atlas holds them all.
    std::vector<Node*> stack(getChildren().begin(), getChildren().end());
    // Hidden and untextured nodes are counted too, so count is an upper bound on the quads.
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        ++count;
        stack.insert(stack.end(), n->getChildren().begin(), n->getChildren().end());
    }
    // Growing by a third spares a resize for every added sprite: 30 nodes in an atlas of 29 give
    // 30 * 4 / 3 + 1 = 41.
    if (count > m_pTextureAtlas->getCapacity()) m_pTextureAtlas->resizeCapacity(count * 4 / 3 + 1);
    m_pTextureAtlas->removeAllQuads();
    unsigned index = 0;
    // Starting from identity keeps the batch node's own transform out of the quads; visit() has
    // already applied it.
    collectQuads(this, AffineTransform::identity(), index);
    if (index == 0) return;
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionTextureColor);
    if (!program) return;
    NodeDraw::useProgram(program, m_blendFunc);
    m_pTextureAtlas->drawQuads();
}

} // namespace engine
