/*
 * Builds a skeleton of bones from named data, steps it and draws it in batches. init creates the
 * bones, parents first; update runs the animation and then the top bones. Drawing collects sprite
 * quads in one atlas per texture and draws them when the texture, colour or program has to change.
 * Nested armatures queue into the atlases of the armature being drawn, m_pDrawRoot, and a
 * file-wide pending batch may pass from one sibling to the next, so drawing relies on visit order
 * and a single thread.
 */
#include "engine/armature/Armature.h"

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureHooks.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/Mat4.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureAtlas.h"

#include <algorithm>
#include <typeinfo>

namespace engine {

namespace {

Color4F multiplierOf(const ColorTransform& c) {
    return {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier};
}
Color4F offsetOf(const ColorTransform& c) {
    return {c.redOffset, c.greenOffset, c.blueOffset, c.alphaOffset};
}

// Without the system's colour program, a key frame's multipliers scale the
// vertex colours.
void tintQuad(V3F_C4B_T2F_Quad& q, const ColorTransform& c) {
    for (V3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        auto scale = [](uint8_t value, float m) {
            // A multiplier above 1 can pass the byte range: 200 x 1.5 = 300 becomes 255.
            return static_cast<uint8_t>(std::clamp(value * m, 0.0f, 255.0f));
        };
        v->colors = {scale(v->colors.r, c.redMultiplier), scale(v->colors.g, c.greenMultiplier),
                     scale(v->colors.b, c.blueMultiplier), scale(v->colors.a, c.alphaMultiplier)};
    }
}

constexpr size_t kInitialAtlasCapacity = 16;
constexpr size_t kDrawPrefetchAhead = 4;

} // namespace

Armature* Armature::create() {
    return createAutoreleased<Armature>();
}

Armature* Armature::create(const std::string& name) {
    auto* a = new Armature();
    // init fails when no armature data has this name. The object is not autoreleased yet at that
    // point, so it is deleted directly.
    if (a->init(name)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

Armature* Armature::create(const std::string& name, const std::string& animationName) {
    auto* a = new Armature();
    if (a->init(name, animationName)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

Armature::Armature() = default;

Armature::~Armature() {
    // Clearing also sets each bone's armature to null, so a bone retained elsewhere does not keep
    // a pointer to a destroyed armature.
    clearBones();
    if (m_pAnimation) m_pAnimation->release();
}

void Armature::clearBones() {
    for (auto& [name, bone] : m_boneDic) {
        bone->setArmature(nullptr);
        bone->release();
    }
    m_boneDic.clear();
    m_bones.clear();
    m_topBones.clear();
    removeAllChildrenWithCleanup(true);
}

bool Armature::init() {
    ColorNode::init();
    // init can run on an armature already in use, so the old bones and animation go before new
    // ones are made.
    clearBones();
    if (m_pAnimation) m_pAnimation->release();
    m_pAnimation = new ArmatureAnimation();
    m_pAnimation->init(this);
    m_armatureData.reset();
    ArmatureColorProgram* colors = ArmatureHooks::colorProgram();
    // This choice decides later, through drawsWithColorProgram, whether key frame colours go to
    // blendSet or into the vertices.
    GLProgram* program = colors ? colors->getProgram() : nullptr;
    setShaderProgram(program ? program
                             : ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor));
    m_sBlendFunc = kBlendAlphaPremultiplied;
    return true;
}

bool Armature::init(const std::string& name) {
    return init(name, name);
}

bool Armature::init(const std::string& name, const std::string& animationName) {
    init();
    m_sName = name;
    ArmatureDataManager* manager = ArmatureDataManager::sharedArmatureDataManager();
    m_armatureData = manager->getArmatureData(name);
    if (!m_armatureData) {
        log("armature: no armature data %s", name.c_str());
        return false;
    }
    // Set before the bones exist, so that the refreshTracks call in addBone already finds this
    // data.
    m_pAnimation->setAnimationData(manager->getAnimationData(animationName));
    DisplayManager::BuildScope scope;
    for (const BoneData& b : m_armatureData->bones)
        createBone(b.name);
    // A step of no time puts the bones into their pose first; updateOffsetPoint then measures that
    // pose.
    update(0);
    updateOffsetPoint();
    return true;
}

// --- bones ---

Bone* Armature::getBone(const std::string& name) const {
    // addBone refuses a name already in use, so the first match is the one bone of that name.
    for (const auto& [n, bone] : m_boneDic)
        if (n == name) return bone;
    return nullptr;
}

Bone* Armature::createBone(const std::string& name) {
    // The loop in init may reach a bone that was already made early as the parent of another.
    if (Bone* existing = getBone(name)) return existing;
    const BoneData* data = m_armatureData ? m_armatureData->getBoneData(name) : nullptr;
    if (!data) return nullptr;
    // The data may list a child before its parent. With "hand" ahead of "arm", creating hand makes
    // arm first, and the loop later finds arm in place.
    if (!data->parent.empty() && !getBone(data->parent)) createBone(data->parent);
    Bone* bone = Bone::create(name);
    bone->setArmature(this);
    bone->setBoneData(data);
    addBone(bone, data->parent);
    return bone;
}

bool Armature::addBone(Bone* bone, const std::string& parentName) {
    // A null bone, a name already taken or a named parent that is not here makes this fail before
    // the lists are changed.
    if (!bone || getBone(bone->getName())) return false;
    Bone* parent = parentName.empty() ? nullptr : getBone(parentName);
    if (!parentName.empty() && !parent) return false;
    // This reference belongs to m_boneDic. m_bones and m_topBones hold plain pointers, so the
    // three must be changed together.
    bone->retain();
    m_boneDic.emplace_back(bone->getName(), bone);
    m_bones.push_back(bone);
    bone->setArmature(this);
    if (parent)
        parent->addChildBone(bone);
    else
        m_topBones.push_back(bone);
    addChild(bone, bone->getZOrder());
    if (m_pAnimation) m_pAnimation->refreshTracks();
    return true;
}

void Armature::removeBone(Bone* bone, bool recursive) {
    if (!bone || bone->getArmature() != this) return;
    // A copy, because removeChildBone changes the bone's own list during the loop.
    const std::vector<Bone*> children = bone->getChildBones();
    for (Bone* child : children) {
        if (recursive)
            removeBone(child, true);
        else {
            // Without recursion the children stay in the armature. They become top bones, or
            // updateBones would no longer reach them.
            bone->removeChildBone(child);
            m_topBones.push_back(child);
        }
    }
    if (Bone* parent = bone->getParentBone()) parent->removeChildBone(bone);
    m_topBones.erase(std::remove(m_topBones.begin(), m_topBones.end(), bone), m_topBones.end());
    auto it =
        std::find_if(m_boneDic.begin(), m_boneDic.end(), [bone](const auto& e) { return e.second == bone; });
    // The bone is still used after it leaves the child list, which works while m_boneDic holds its
    // reference; that one is released last.
    removeChild(bone, true);
    bone->setArmature(nullptr);
    if (it != m_boneDic.end()) {
        m_boneDic.erase(it);
        m_bones.erase(std::remove(m_bones.begin(), m_bones.end(), bone), m_bones.end());
        bone->release();
    }
    if (m_pAnimation) m_pAnimation->refreshTracks();
}

void Armature::setParentBone(Bone* bone) {
    // No reference is taken: the pointer is just the upward link that getRootArmature follows.
    m_pParentBone = bone;
}

Armature* Armature::getRootArmature() const {
    const Armature* a = this;
    // Climbs from parent bone to armature until there is no further link. The limit of 64 ends the
    // walk should the links form a loop.
    for (int depth = 0; a->m_pParentBone && a->m_pParentBone->getArmature() && depth < 64; ++depth)
        a = a->m_pParentBone->getArmature();
    return const_cast<Armature*>(a);
}

Rect Armature::getBoundingBox() const {
    bool first = true;
    Rect box;
    for (const auto& [name, bone] : m_boneDic) {
        if (!bone->getDisplayManager()->getCurrentDisplay()) continue;
        // Hidden displays do not count towards the box, except box displays, which are measured
        // even when invisible.
        if (!bone->getDisplayManager()->getCurrentDisplay()->isVisible() &&
            bone->getDisplayManager()->getCurrentDisplayType() != DisplayType::Box)
            continue;
        const Rect r = bone->getBoundingBox();
        // The first box is taken as it is, so that the default rect does not enter the union. With
        // nothing to measure, the default rect is returned.
        box = first ? r : box.unionWithRect(r);
        first = false;
    }
    return box;
}

void Armature::updateOffsetPoint() {
    const Rect box = getBoundingBox();
    setContentSize(box.size);
    // A box at (-20, -10) sized 40 x 50 gives the offset (20, 10) and the anchor (0.5, 0.2), so
    // the anchor falls on the armature's own origin.
    setOffsetPoint(Point(-box.origin.x, -box.origin.y));
    // Both sides must be non-zero for the divisions; otherwise the anchor stays as it was.
    if (box.size.width != 0 && box.size.height != 0)
        setAnchorPoint(Point(-box.origin.x / box.size.width, -box.origin.y / box.size.height));
}

void Armature::setOffsetPoint(const Point& offset) {
    m_offsetPoint = offset;
    setTransformDirty();
}

AffineTransform Armature::nodeToParentTransform() const {
    const AffineTransform node = Node::nodeToParentTransform();
    if (m_offsetPoint == PointZero) return node;
    // The offset comes before the node's own transform, so the box's origin lands on the node's
    // local (0, 0).
    return AffineTransform::make(1, 0, 0, 1, m_offsetPoint.x, m_offsetPoint.y).concat(node);
}

void Armature::onEnter() {
    ColorNode::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    unscheduleUpdate();
    ColorNode::onExit();
}

// --- update ---

void Armature::updateBones(float dt) {
    // By index: a bone's display update may add or remove top bones.
    for (size_t i = 0; i < m_topBones.size(); ++i)
        m_topBones[i]->update(dt);
}

void Armature::prefetchBones() const {
    for (const Bone* bone : m_bones)
        bone->prefetchStep();
}

void Armature::update(float dt) {
    // Holds the armature to the end of the step, even if something run inside it drops the last
    // reference held elsewhere.
    RefPtr<Armature> keep(this);
    prefetchBones();
    // The animation goes first, so that the bones update from the state it has just set.
    if (m_pAnimation) m_pAnimation->update(dt);
    updateBones(dt);
}

// --- playback of nested armatures ---

namespace {
template <class F> void forEachShownArmature(const Armature& a, F&& f) {
    for (const auto& [name, bone] : a.getBoneDic())
        if (Armature* child = bone->getChildArmature()) f(child);
}
} // namespace

void Armature::setAnimationScale(float scale) {
    if (m_pAnimation) m_pAnimation->setAnimationScale(scale);
}

float Armature::getAnimationScale() const {
    return m_pAnimation ? m_pAnimation->getAnimationScale() : 1.0f;
}

void Armature::pause() {
    if (m_pAnimation) m_pAnimation->pause();
    // The child does the same for its own bones, so the call reaches armatures nested at any
    // depth. resume, stop and restart work alike.
    forEachShownArmature(*this, [](Armature* child) { child->pause(); });
}

void Armature::resume() {
    if (m_pAnimation) m_pAnimation->resume();
    forEachShownArmature(*this, [](Armature* child) { child->resume(); });
}

void Armature::stop() {
    if (m_pAnimation) m_pAnimation->stop();
    forEachShownArmature(*this, [](Armature* child) { child->stop(); });
}

void Armature::restart() {
    if (m_pAnimation) m_pAnimation->restart();
    forEachShownArmature(*this, [](Armature* child) { child->restart(); });
}

// --- colour overlay, gray ---

void Armature::setColor(const Color3B& color) {
    m_realColor = m_displayedColor = color;
    // The overlay keeps the share k of the picture and adds 1 - k of the colour. Opacity 204 gives
    // k = 0.8, so a red of 255 adds 0.2.
    m_fOverlayK = m_realOpacity / 255.0f;
    const float w = 1 - m_fOverlayK;
    m_overlayOffset = {color.r / 255.0f * w, color.g / 255.0f * w, color.b / 255.0f * w, 0};
}

void Armature::setOpacity(uint8_t opacity) {
    m_realOpacity = m_displayedOpacity = opacity;
    // The overlay factors depend on both opacity and colour, so setColor works them out again.
    setColor(m_realColor);
}

void Armature::setIsColorOverlay(bool on) {
    m_bColorOverlay = on;
    // Switching the overlay either way resets colour and opacity, so set those after this call.
    m_realColor = m_displayedColor = kWhite3B;
    m_realOpacity = m_displayedOpacity = 255;
}

void Armature::setGray(bool gray) {
    m_bGray = gray;
    setShaderProgram(
        spriteEffectProgram(gray ? kShaderPositionTextureColorGray : kShaderPositionTextureColor));
}

// --- drawing ---

namespace {
bool drawsWithColorProgram(const Armature& a) {
    ArmatureColorProgram* colors = ArmatureHooks::colorProgram();
    return colors && a.getShaderProgram() && colors->getProgram() == a.getShaderProgram();
}
} // namespace

TextureAtlas* Armature::atlasFor(Texture2D* texture) {
    // An atlas made for a texture stays in m_atlases, and later frames find it here again.
    for (RefPtr<TextureAtlas>& a : m_atlases)
        if (a->getTexture() == texture) return a.get();
    TextureAtlas* atlas = TextureAtlas::create(texture, kInitialAtlasCapacity);
    m_atlases.emplace_back(atlas);
    return atlas;
}

void Armature::visit() {
    if (!m_bVisible) {
        genVisitIndex();
        return;
    }
    ModelViewScope scope;
    transform();
    draw();
    genVisitIndex();
}

namespace {

// Quads a root armature left queued for the next sibling armature to
// continue (same program and blend), so that armatures drawn one after
// another batch together.
struct PendingBatch {
    RefPtr<TextureAtlas> atlas;
    GLProgram* program = nullptr;
    BlendFunc blend;
};
// Shared by all armatures. behindDraw fills it when the next sibling can go on with the batch, and
// that sibling's beforeDraw takes it over or draws it.
PendingBatch s_pending;

AffineTransform affineOf(const Mat4& m) {
    // Takes the 2D part of a column-major matrix: the x axis from column 0, the y axis from column
    // 1 and the translation from column 3.
    return AffineTransform::make(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]);
}

// Quads are in model-view space: they draw with an identity model-view.
void drawQueued(TextureAtlas* atlas, GLProgram* program, const BlendFunc& blend) {
    if (!atlas || atlas->getTotalQuads() == 0 || !program) return;
    ModelViewScope scope;
    MatrixStack::modelView().loadIdentity();
    GLState::enableVertexAttribs(kVertexAttribFlagPosColorTex);
    NodeDraw::useProgram(program, blend);
    atlas->drawQuads();
    // Emptying the atlas makes a second call return at the quad count test.
    atlas->removeAllQuads();
}

void flushPending() {
    if (!s_pending.atlas) return;
    // The batch is moved out and the shared record cleared before drawing, so it cannot be drawn
    // twice; the local keeps the atlas alive meanwhile.
    PendingBatch batch = std::move(s_pending);
    s_pending = PendingBatch();
    drawQueued(batch.atlas.get(), batch.program, batch.blend);
    ArmatureColorProgram* colors = ArmatureHooks::colorProgram();
    if (colors && colors->getProgram() == batch.program) colors->blendReset();
}

} // namespace

void Armature::restoreDrawState() {
    // Called after other nodes have drawn, since they may leave another program or other
    // attributes bound. The root's program is the one to restore, because nested armatures queue
    // into the root's batch.
    Armature* root = m_pDrawRoot;
    GLState::enableVertexAttribs(kVertexAttribFlagPosColorTex);
    if (GLProgram* program = root->getShaderProgram()) NodeDraw::useProgram(program, root->m_sBlendFunc);
}

void Armature::beforeDraw() {
    // Makes this armature its own draw root. An armature drawn through drawNested gets its root,
    // transform and colour there and skips this method.
    m_pDrawRoot = this;
    m_toRoot = AffineTransform();
    // This transform is applied to the vertices on the CPU, which lets armatures at different
    // places share one draw call.
    m_batchTransform = affineOf(MatrixStack::modelView().top());
    m_inheritedColor.reset();
    m_pCurrentAtlas = nullptr;
    m_bColorSet = false;
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionTextureColor);
    m_pColors = drawsWithColorProgram(*this) ? ArmatureHooks::colorProgram() : nullptr;
    if (s_pending.atlas) {
        // With the same program and blend this armature goes on filling the sibling's atlas.
        // Otherwise the waiting quads are drawn now, ahead of its own, to keep the drawing order.
        if (s_pending.program == program && s_pending.blend == m_sBlendFunc) {
            // The atlas comes from another armature, so a reference is held while it is in use
            // here.
            m_adoptedAtlas = s_pending.atlas;
            m_pCurrentAtlas = m_adoptedAtlas.get();
        } else {
            flushPending();
        }
    }
    if (!program) return;
    // The built-in uniforms are set when the queue is drawn (with an
    // identity model-view: the quads are in model-view space).
    GLState::enableVertexAttribs(kVertexAttribFlagPosColorTex);
    program->use();
    GLState::blendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    if (drawsWithColorProgram(*this)) ArmatureHooks::colorProgram()->blendReset();
}

void Armature::drawStep() {
    Armature* root = m_pDrawRoot;
    // A nested armature has no queue of its own during the walk, so the root draws.
    if (root != this) return root->drawStep();
    drawQueued(m_pCurrentAtlas, getShaderProgram(), m_sBlendFunc);
    // An adopted atlas is still recorded as pending. Its quads have just been drawn, so the record
    // goes too.
    if (s_pending.atlas.get() == m_pCurrentAtlas) s_pending = PendingBatch();
    if (drawsWithColorProgram(*this)) ArmatureHooks::colorProgram()->blendReset();
    m_bColorSet = false;
}

bool Armature::nextSiblingContinuesBatch() const {
    // Colour state applies to a whole draw call, so quads with a colour set are not handed on.
    // Neither are those of a nested armature or one without a parent.
    if (m_pParentBone || !m_pParent || m_bColorSet) return false;
    const std::vector<Node*>& siblings = m_pParent->getChildren();
    // Siblings drawn one after another find themselves where the last draw
    // found them, unless the children changed since.
    if (m_siblingHint >= siblings.size() || siblings[m_siblingHint] != this) {
        auto it = std::find(siblings.begin(), siblings.end(), this);
        if (it == siblings.end()) return false;
        m_siblingHint = static_cast<size_t>(it - siblings.begin());
    }
    if (m_siblingHint + 1 == siblings.size()) return false;
    const Armature* next = dynamic_cast<const Armature*>(siblings[m_siblingHint + 1]);
    // The parent draws itself between its children below z 0 and the rest.
    return next && next->isVisible() && (next->getZOrder() < 0) == (getZOrder() < 0) &&
           next->getShaderProgram() == getShaderProgram() && next->m_sBlendFunc == m_sBlendFunc;
}

void Armature::behindDraw() {
    if (m_pCurrentAtlas && m_pCurrentAtlas->getTotalQuads() > 0 && nextSiblingContinuesBatch())
        s_pending = {RefPtr<TextureAtlas>(m_pCurrentAtlas), getShaderProgram(), m_sBlendFunc};
    else
        drawStep();
    // If the batch was left pending, s_pending holds its own reference by now.
    m_adoptedAtlas.reset();
}

void Armature::draw() {
    if (!getShaderProgram()) {
        // Quads a sibling left waiting are drawn even though this armature cannot draw.
        flushPending();
        ENGINE_ASSERT(false, "No shader program set for this node");
        return;
    }
    beforeDraw();
    drawChildren();
    behindDraw();
}

void Armature::drawChildren() {
    const std::vector<Node*>& children = getChildren();
    // A visited child may add or remove siblings. Comparing with the count from the start ends the
    // loop before it goes on through a changed list.
    const size_t count = children.size();
    // The bones' lines are asked for a few bones ahead of their draw (the
    // bone list is in the order of the description, as the z order mostly is).
    for (size_t k = 0; k < std::min(m_bones.size(), kDrawPrefetchAhead); ++k)
        m_bones[k]->prefetchDraw();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children.size() != count) {
            std::printf("error:array modified in iteration!\n");
            break;
        }
        if (i + kDrawPrefetchAhead < m_bones.size()) m_bones[i + kDrawPrefetchAhead]->prefetchDraw();
        Node* child = children[i];
        // Bone is final: its exact type is a cheap test.
        Bone* bone = typeid(*child) == typeid(Bone) ? static_cast<Bone*>(child) : nullptr;
        // A bone without child nodes, or with nothing to display, can take the batched path. Other
        // nodes draw themselves, so the queue is drawn before them and the state restored after,
        // which keeps the order on screen.
        if (bone && (bone->getChildrenCount() == 0 || !bone->getDisplayManager()->getCurrentDisplay())) {
            drawBone(bone);
        } else {
            drawStep();
            visitOther(child, m_toRoot);
            restoreDrawState();
        }
    }
}

void Armature::drawBone(Bone* bone) {
    if (!bone || !bone->isVisible()) return;
    // A root armature's bones are in its own space already (the product
    // with the identity would give the same transform).
    if (m_toRoot.isIdentity())
        drawBoneWith(bone, bone->getNodeToArmatureTransform());
    else
        drawBoneWith(bone, bone->getNodeToArmatureTransform().concat(m_toRoot));
}

void Armature::drawOwnDisplay(Bone* bone) {
    // In the bone's own space: the model-view holds the bone's placement.
    const AffineTransform saved = m_toRoot, savedBatch = m_batchTransform;
    Armature* savedRoot = m_pDrawRoot;
    m_pDrawRoot = this;
    m_toRoot = AffineTransform();
    m_batchTransform = affineOf(MatrixStack::modelView().top());
    m_pCurrentAtlas = nullptr;
    m_bColorSet = false;
    restoreDrawState();
    drawBoneWith(bone, AffineTransform());
    // Drawn before the saved transforms return, because these quads were built with the temporary
    // ones.
    drawStep();
    m_toRoot = saved;
    m_batchTransform = savedBatch;
    m_pDrawRoot = savedRoot;
}

void Armature::visitOther(Node* node, const AffineTransform& toBatch) {
    if (toBatch.isIdentity()) {
        node->visit();
        return;
    }
    ModelViewScope scope;
    MatrixStack::modelView().multiply(toBatch, 0);
    node->visit();
}

void Armature::drawBoneWith(Bone* bone, const AffineTransform& toBatch) {
    DisplayManager* displays = bone->getDisplayManager();
    Node* display = displays->getCurrentDisplay();
    if (!display) return;
    Armature* root = m_pDrawRoot;
    // The overlay is the outermost armature's: itself while it draws (a
    // nested armature's parent bone leads there).
    const Armature* overlayRoot = m_pParentBone ? getRootArmature() : this;
    const bool hasFrameColor = bone->hasFrameColor();
    const std::optional<ColorTransform>& frameColor = bone->getFrameColor();
    // The quads queued last have a colour of their own, so they are drawn before this bone sets or
    // drops one.
    if (root->m_bColorSet) drawStep();

    const DisplayType type = displays->getCurrentDisplayType();
    if (type == DisplayType::Sprite) {
        Texture2D* texture = displays->getSpriteTexture();
        if (!texture) return;
        TextureAtlas* atlas = root->m_pCurrentAtlas && root->m_pCurrentAtlas->getTexture() == texture
                                  ? root->m_pCurrentAtlas
                                  : root->atlasFor(texture);
        // Another texture or a key frame colour ends the batch. Three uncoloured bones on textures
        // A, A and B need two draw calls.
        if (atlas != root->m_pCurrentAtlas || hasFrameColor) drawStep();
        root->m_pCurrentAtlas = atlas;
        root->m_bColorSet = false;
        V3F_C4B_T2F_Quad quad = displays->getSpriteQuad();
        // The bone's transform applies first, then the root's. A corner at (1, 0), a bone shift of
        // (10, 0) and a root shift of (100, 50) end at (111, 50).
        const AffineTransform t = toBatch.concat(root->m_batchTransform);
        for (V3F_C4B_T2F* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
            const Point p = t.apply(Point(v->vertices.x, v->vertices.y));
            v->vertices.x = p.x;
            v->vertices.y = p.y;
        }
        ArmatureColorProgram* colors = root->m_pColors;
        // Tells blendSet whether this is the bone's first colour: after a key frame colour, the
        // overlay or inherited colour passes false.
        bool first = true;
        if (hasFrameColor) {
            if (colors)
                colors->blendSet(multiplierOf(*frameColor), offsetOf(*frameColor), true);
            else
                tintQuad(quad, *frameColor);
            first = false;
            root->m_bColorSet = true;
        }
        // The overlay takes precedence: while it is on, an inherited colour is not applied as
        // well.
        if (overlayRoot->m_bColorOverlay) {
            const float k = overlayRoot->m_fOverlayK;
            if (colors) colors->blendSet(Color4F(k, k, k, 1), overlayRoot->m_overlayOffset, first);
            root->m_bColorSet = true;
        } else if (m_inheritedColor) {
            if (colors)
                colors->blendSet(multiplierOf(*m_inheritedColor), offsetOf(*m_inheritedColor), first);
            else
                tintQuad(quad, *m_inheritedColor);
            root->m_bColorSet = true;
        }
        // The new quad goes just past the last one, so room is made first. The capacity doubles
        // from 16 to 32, 64 and so on.
        if (atlas->getTotalQuads() >= atlas->getCapacity()) atlas->resizeCapacity(atlas->getCapacity() * 2);
        atlas->updateQuad(quad, atlas->getTotalQuads());
        return;
    }
    if (type == DisplayType::Armature) {
        drawNested(static_cast<Armature*>(display), bone, frameColor);
        return;
    }
    // Any other display draws itself, so the queued quads have to reach the screen before it.
    drawStep();
    if (display->isVisible()) visitOther(display, displays->getSkinTransform().concat(toBatch));
    restoreDrawState();
}

void Armature::drawNested(Armature* child, Bone* bone, const std::optional<ColorTransform>& frameColor) {
    Armature* root = m_pDrawRoot;
    child->m_pDrawRoot = root;
    // A key frame colour on the bone replaces the inherited one; the two are not multiplied.
    child->m_inheritedColor = frameColor ? frameColor : m_inheritedColor;
    // The flag makes the child's first displayed bone draw what is queued, so that earlier quads
    // do not take on the inherited colour.
    if (child->m_inheritedColor) root->m_bColorSet = true;
    // Runs from the skin to the bone, on to this armature and then to the root, so deeper nesting
    // adds one more link to the chain.
    child->m_toRoot = bone->getDisplayManager()->getSkinTransform().concat(
        bone->getNodeToArmatureTransform().concat(m_toRoot));
    child->drawChildren();
    // The child becomes its own root again, so a later call on it does not go to a root it was
    // once drawn under.
    child->m_pDrawRoot = child;
    child->m_inheritedColor.reset();
}

// --- copying ---

void Armature::copyAllSpriteChild(Node* target) const {
    if (!target) return;
    for (Node* child : getChildren()) {
        // Bones are left out; just the other nodes attached to the armature are copied.
        if (dynamic_cast<Bone*>(child)) continue;
        Object* copy = child->copy();
        Node* node = dynamic_cast<Node*>(copy);
        if (!node) {
            if (copy) copy->release();
            continue;
        }
        target->addChild(node, child->getZOrder(), child->getTag());
        // The new parent keeps the node, so the reference that came with the copy is given back.
        node->release();
    }
}

Object* Armature::copyWithZone(CopyZone* zone) {
    // An armature handed in through the zone is filled in; without one, a new armature is made and
    // initialised.
    Armature* copy = zone && zone->object ? dynamic_cast<Armature*>(zone->object) : nullptr;
    if (!copy) {
        copy = new Armature();
        copy->init();
    }
    copy->setPosition(getPosition());
    copy->setAnchorPoint(getAnchorPoint());
    copy->setContentSize(getContentSize());
    copy->setScaleX(getScaleX());
    copy->setScaleY(getScaleY());
    copy->setRotation(getRotation());
    copy->setVisible(isVisible());
    copy->setTag(getTag());
    copy->setZOrder(getZOrder());
    copy->setStringTag(getStringTag());
    copy->m_offsetPoint = m_offsetPoint;
    copy->m_bSketch = m_bSketch;
    // An object from the zone may already have bones, data and an animation. Clearing them gives
    // the same bare armature either way, with placement and flags but no skeleton.
    copy->clearBones();
    copy->m_armatureData.reset();
    if (copy->m_pAnimation) copy->m_pAnimation->setAnimationData(nullptr);
    return copy;
}

} // namespace engine
