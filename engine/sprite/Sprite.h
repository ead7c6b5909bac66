#pragma once

#include "engine/base/Color.h"
#include "engine/scene/ColorNode.h"

#include <string>

namespace engine {

class GLProgram;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

// A textured quad: a rectangle of a texture (possibly stored turned in a
// sprite sheet), flips, colour and opacity, and a blend function. A sprite
// in a batch node is drawn by the batch node with its siblings.
class Sprite : public ColorNode {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    bool init() override;
    // False (with a log line naming the file) when the image cannot be loaded.
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_pTexture; }
    void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    const Point& getOffsetPosition() const { return m_obOffsetPosition; }

    virtual void setDisplayFrame(SpriteFrame* frame);
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new autoreleased frame of what the sprite shows.
    virtual SpriteFrame* displayFrame() const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_bFlipX; }
    bool isFlipY() const { return m_bFlipY; }

    void setBlendFunc(const BlendFunc& blend) { m_sBlendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_sBlendFunc; }
    // The blend function (and opacity-modifies-colour) that fit the texture.
    virtual void updateBlendFunc();

    // Batch membership; the batch node sets it when the sprite is added.
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    SpriteBatchNode* getBatchNode() const { return m_pBatchNode; }
    unsigned getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned index) { m_uAtlasIndex = index; }

    // The quad in the sprite's own space (vertices) with its colours and
    // texture coordinates.
    const V3F_C4B_T2F_Quad& getQuad() const { return m_sQuad; }
    // The quad placed by a transform (the batch node's space).
    V3F_C4B_T2F_Quad quadTransformedBy(const AffineTransform& t) const;

    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    void setVertexZ(float z) override;

    void draw() override;

    // (added by the system) Gray, glow and hue/saturation/lightness
    // shaders. Switching one replaces any other program of the sprite.
    virtual void setGray(bool gray);
    bool isGray() const { return m_bGray; }
    virtual void setGlow(bool glow);
    void setHue(float hue);
    void setSaturation(float saturation);
    // Also picks the blend: straight alpha above 0, premultiplied else.
    void setLightness(float lightness);
    float getHue() const { return m_fHue; }
    float getSaturation() const { return m_fSaturation; }
    float getLightness() const { return m_fLightness; }
    // Mixes the sprite's colours towards white by the amount (0 draws
    // normally, 1 all white); the whitening program is set on first use.
    void setWhitened(float amount);
    float getWhitened() const { return m_fWhitened; }

protected:
    void setUpHSL();
    void applyHSLUniforms();
    void setUpWhitening();
    // The sprite's own uniforms (HSL, whitening) keep it out of quad batches.
    bool hasOwnUniforms() const { return m_bHSLSetUp || m_bWhiteningSetUp; }

    void updateColor();
    void updateVertices();
    void setTextureCoords(const Rect& rect);

    Texture2D* m_pTexture = nullptr; // retained
    SpriteBatchNode* m_pBatchNode = nullptr;
    unsigned m_uAtlasIndex = 0;
    Rect m_obRect;
    bool m_bRectRotated = false;
    Point m_obOffsetPosition;
    Point m_obUnflippedOffsetPositionFromCenter;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    BlendFunc m_sBlendFunc = kBlendAlphaPremultiplied;
    V3F_C4B_T2F_Quad m_sQuad;

    bool m_bGray = false;
    float m_fHue = 0, m_fSaturation = 0, m_fLightness = 0;
    bool m_bHSLSetUp = false;
    int m_nHueLocation = -1, m_nSaturationLocation = -1, m_nLightnessLocation = -1;
    float m_fWhitened = 0;
    bool m_bWhiteningSetUp = false;
    int m_nWhitenedLocation = -1;
};

// Program keys of the sprite shaders added by the system.
inline constexpr const char* kShaderPositionTextureColorGray = "ShaderPositionTextureColor_Gray";
inline constexpr const char* kShaderPositionTextureColorGlow = "ShaderPositionTextureColor_Glow";
inline constexpr const char* kShaderPositionTextureColorHSL = "KShader_PositionTextureColor_HSL";
inline constexpr const char* kShaderPositionTextureColorWhitened = "ShaderPositionTextureColor_Whitened";
// The program of that key, built from its sources and cached on first use.
GLProgram* spriteEffectProgram(const char* key);

} // namespace engine
