#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Sprite;
class Texture2D;
class TextureAtlas;

// Draws all its sprites (children and their sprite children) with one
// texture in one call. Each frame the quads are laid into the atlas in
// visit order (z order, then arrival), invisible sprites left out.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;

    static SpriteBatchNode* create(const std::string& file, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = kDefaultCapacity);

    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;
    bool init() override;
    bool initWithFile(const std::string& file, unsigned capacity);
    bool initWithTexture(Texture2D* texture, unsigned capacity);

    TextureAtlas* getTextureAtlas() const { return m_pTextureAtlas; }
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // Only sprites of the batch's texture are taken (others are refused
    // with an assertion).
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup) override;
    using Node::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit() override;
    void draw() override;

private:
    void updateBlendFunc();
    // Lays the quads of `node`'s sprite subtree into the atlas.
    void collectQuads(Node* node, const AffineTransform& toBatch, unsigned& index);

    TextureAtlas* m_pTextureAtlas = nullptr; // retained
    BlendFunc m_blendFunc = kBlendAlphaPremultiplied;
};

} // namespace engine
