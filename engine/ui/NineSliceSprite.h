#pragma once

#include "engine/scene/ColorNode.h"

#include <string>

namespace engine {

class Sprite;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

// An image cut into nine slices by its cap insets (the centre rectangle,
// in the image's own coordinates, y from the top): the corners keep their
// size, the edges stretch along one axis and the centre along both when
// the content size changes. Zero insets take the middle third as the
// centre. The slices are sprites of one batch node, the sprite's child
// (its slice batch); colour and opacity reach every slice.
class NineSliceSprite : public ColorNode {
public:
    enum Slice {
        kTopLeft,
        kTop,
        kTopRight,
        kLeft,
        kCentre,
        kRight,
        kBottomLeft,
        kBottom,
        kBottomRight,
        kSliceCount
    };

    static NineSliceSprite* create();
    static NineSliceSprite* create(const std::string& file);
    static NineSliceSprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name);
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);

    NineSliceSprite();
    ~NineSliceSprite() override;

    bool init() override;
    // The whole image when rect is empty.
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    // False (nothing changed) for a frame the cache does not know.
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& name);
    // Builds the slices of a texture rectangle (stored turned when rotated).
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets);

    // Shows another frame with zero insets; the content size stays.
    virtual void setSpriteFrame(SpriteFrame* frame);
    const Rect& getCapInsets() const { return m_capInsets; }
    // Cuts the current image again; the content size stays.
    virtual void setCapInsets(const Rect& capInsets);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setPreferredSize(const Size& size);
    const Size& getOriginalSize() const { return m_originalSize; }

    // Lays the slices out for the new size.
    void setContentSize(const Size& size) override;
    using Node::setContentSize;

    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    // The slice batch, or null before the first image.
    SpriteBatchNode* getScale9Image() const { return m_pScale9Image; }
    Sprite* getSlice(Slice slice) const { return m_slices[slice]; }

protected:
    // Drops the slice batch and its slices.
    void clearSlices();
    void layoutSlices();
    // The slices show the node's displayed values.
    void applyDisplayedColorToSlices();

    SpriteBatchNode* m_pScale9Image = nullptr; // a child
    Sprite* m_slices[kSliceCount] = {};        // children of the batch
    Texture2D* m_pTexture = nullptr;           // of the current image, retained
    Rect m_imageRect;
    bool m_bImageRotated = false;
    Rect m_capInsets;
    Rect m_centre;
    Size m_originalSize;
    Size m_preferredSize;
};

} // namespace engine
