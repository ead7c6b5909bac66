#pragma once

#include "engine/sprite/Sprite.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_TouchProxy.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class SpriteFrame;
class Texture2D;
} // namespace engine

// Script class Sprite: an engine sprite that remembers the frame or file it
// was made from, can crop its children to its box, can be drawn as a
// textured polygon with a textured border, hit-tests along that polygon,
// has a brightening white mode and an opacity cascade, and routes touches
// to Lua functions through its touch proxy.
class lua_Sprite : public engine::Sprite, public lua_TouchProxy {
public:
    using Polygon = std::vector<engine::Point>;

    enum PolygonMode { kPlain = 0, kFill = 1, kBorder = 2, kFillAndBorder = 3 };

    static const char className[];
    static Lunar<lua_Sprite>::RegType methods[];

    lua_Sprite();
    // A text with "/" or "\" loads that image, any other text the frame of
    // that name; autoreleased.
    explicit lua_Sprite(lua_State* L);
    ~lua_Sprite() override;

    // --- native operations ---
    // The named frame, or the cache's default frame for an unknown name;
    // false (sprite unchanged) when not even that exists.
    bool initWithSpriteFrame(const std::string& name);
    using engine::Sprite::initWithSpriteFrame;
    // Records the file name.
    bool initWithFile(const std::string& file) override;
    using engine::Sprite::initWithFile;
    void clearSpriteFrame();
    void restoreOriginalFrame();
    const std::string& getSpriteFrameNameString() const { return m_sFrameName; }
    const std::string& getFileName() const { return m_sFileName; }
    void setCropDraw(bool crop) { m_bCropDraw = crop; }
    bool isCropDraw() const { return m_bCropDraw; }
    // Null for none (crop to the content box).
    void setCropDrawRect(const engine::Rect* rect);
    int getPolygonMode() const { return m_nPolygonMode; }
    void setPolygonMode(int mode) { m_nPolygonMode = mode; }
    void setPoints(const std::vector<Polygon>& outlines, const std::vector<Polygon>& inner,
                   const engine::Point& centre);
    void setBorderTexture(const std::string& frameName);
    bool TestPoint(const engine::Point& p) const;
    void setWhite(bool white);
    bool isWhite() const { return m_bWhite; }
    void setOpacityWithChildren(uint8_t opacity, bool self);
    void setChildrenOpacity(uint8_t opacity, engine::Node* parent);
    void setChildrenOpacityByRate(float rate, engine::Node* parent);
    static bool TriangulateVertices(const Polygon& points, Polygon& out);
    // The polygon content size in fill modes, else the node's.
    virtual engine::Size getSpriteContentSize() const;
    int getFillVertexCount() const { return m_nFillVertexCount; }
    const std::vector<float>& getFillVertices() const { return m_fillVertices; }
    const std::vector<float>& getFillTexCoords() const { return m_fillTexCoords; }
    const std::vector<std::vector<float>>& getBorderQuads() const { return m_borderQuads; }
    const std::vector<std::vector<float>>& getBorderTexCoords() const { return m_borderTexCoords; }

    // --- engine overrides ---
    void onEnter() override;
    void onExit() override;
    void draw() override;
    void visit() override;
    void setTexture(engine::Texture2D* texture) override;
    void updateBlendFunc() override;
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override;
    virtual int getClassType() { return 1; }

    // --- touch ---
    int getObject(lua_State* L) override;
    void touchDelegateRetain() override { retain(); }
    void touchDelegateRelease() override { release(); }
    bool containsTouchLocation(engine::Touch* touch) override { return containsTouchInNode(this, touch); }
    bool checkParentState() override { return true; }
    bool checkLuaTouchFunctions() override { return CheckExistLuaTouchFunction(); }
    void registerLuaTouch() override { registerWithTouchDispatcher(); }
    virtual void destroy() { release(); }
    virtual void keep() { retain(); }

    // --- script methods ---
    int initWithFile(lua_State* L);
    int initWithSpriteFrameName(lua_State* L);
    int initWithSpriteFrame(lua_State* L);
    int setAntiAlias(lua_State* L);
    int getColor(lua_State* L);
    int setColor(lua_State* L);
    int setFlipX(lua_State* L);
    int setFlipY(lua_State* L);
    int isFlipX(lua_State* L);
    int isFlipY(lua_State* L);
    int setIsOpacityModifyRGB(lua_State* L);
    int getIsOpacityModifyRGB(lua_State* L);
    int setOpacity(lua_State* L);
    int getOpacity(lua_State* L);
    int getContentSize(lua_State* L);
    int getSpriteChildByTag(lua_State* L);
    int setWhite(lua_State* L);
    int setOpacityWithChildren(lua_State* L);
    int setGray(lua_State* L);
    int isGray(lua_State* L);
    int setGlow(lua_State* L);
    int setHue(lua_State* L);
    int setSaturation(lua_State* L);
    int setLightness(lua_State* L);
    int setDisplayFrame(lua_State* L);
    int setEnableLuaTouch(lua_State* L) { return lua_TouchInterface::setEnableLuaTouch(L); }
    int getEnableLuaTouch(lua_State* L) { return lua_TouchInterface::getEnableLuaTouch(L); }
    int getSpriteFrameName(lua_State* L);
    int setIsCropDraw(lua_State* L);
    int spriteWithSpriteFrameName(lua_State* L);

    using engine::Node::getContentSize;
    using engine::Sprite::getColor;
    using engine::Sprite::getOpacity;
    using engine::Sprite::isFlipX;
    using engine::Sprite::isFlipY;
    using engine::Sprite::isGray;
    using engine::Sprite::setColor;
    using engine::Sprite::setDisplayFrame;
    using engine::Sprite::setFlipX;
    using engine::Sprite::setFlipY;
    using engine::Sprite::setGlow;
    using engine::Sprite::setGray;
    using engine::Sprite::setHue;
    using engine::Sprite::setLightness;
    using engine::Sprite::setOpacity;
    using engine::Sprite::setSaturation;
    using lua_TouchInterface::getEnableLuaTouch;
    using lua_TouchInterface::setEnableLuaTouch;

protected:
    // The constructors' script argument: a text with "/" or "\" loads that
    // image, any other text (or number) the frame of that name.
    void initFromScriptArgument(lua_State* L);
    // Copies this sprite's own state into copy (frame or file, sounds,
    // anchor); children only when withChildren.
    void copySpriteInto(lua_Sprite* copy, bool withChildren);
    void buildFill();
    void buildBorder();
    void drawPolygon(engine::Texture2D* texture, const float* vertices, const float* texCoords, int count,
                     unsigned mode);
    bool usePolygonProgram();

    std::string m_sFrameName;
    std::string m_sFileName;
    bool m_bWhite = false;
    bool m_bCropDraw = false;
    std::unique_ptr<engine::Rect> m_pCropRect;
    int m_nPolygonMode = kPlain;
    engine::Texture2D* m_pFillTexture = nullptr;   // retained
    engine::Texture2D* m_pBorderTexture = nullptr; // retained
    engine::SpriteFrame* m_pBorderFrame = nullptr; // retained
    float m_borderTexBox[8] = {};
    engine::Size m_polygonContentSize;
    std::vector<Polygon> m_outlines;
    std::vector<Polygon> m_innerLines;
    engine::Point m_obCentre{0.5f, 0.5f};
    std::vector<std::vector<float>> m_borderQuads;
    std::vector<std::vector<float>> m_borderTexCoords;
    std::vector<int> m_borderPointCounts;
    std::vector<float> m_fillVertices;
    std::vector<float> m_fillTexCoords;
    int m_nFillVertexCount = 0;
    bool m_bPolygonShaderChosen = false;
};
