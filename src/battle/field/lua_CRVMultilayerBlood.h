#pragma once

#include "engine/sprite/Sprite.h"
#include "src/binding/Lunar.h"

#include <functional>
#include <string>

namespace engine {
class LabelProtocol;
class ProgressTimer;
} // namespace engine
class CRVSpriteConfigItem;

// The boss HP bar drawn as a stack of equal layers (script class
// "CRVMultilayerBlood"): a sprite from a scene file whose children are the
// layer progress timers tagged 1 (bottom) to N and the "Vitreous" node
// tagged N + 1; the "Number" label beside it shows the prefix and the count
// of layers left. Bound to a unit and a getter of its value, it polls the
// value each frame and animates the change across the layers in about the
// base time, however many layers it crosses.
class lua_CRVMultilayerBlood : public engine::Sprite {
public:
    static constexpr int kProgressActionTag = 300;
    static constexpr float kBaseTime = 0.3f;

    static const char className[];
    static Lunar<lua_CRVMultilayerBlood>::RegType methods[];

    // The value a bar polls from its host.
    using Getter = std::function<float()>;

    lua_CRVMultilayerBlood();
    explicit lua_CRVMultilayerBlood(lua_State* L);
    ~lua_CRVMultilayerBlood() override;

    // Retains the host (the same host changes nothing), stores maximum and
    // getter, then initialize.
    void setHost(engine::Node* host, float maximum, Getter getter);
    void initialize();
    int getMaxBloodNumByRule();
    void updateBlood(float maximum, float value);
    float bloodPerBar(float maximum) const { return m_nLayerCount > 0 ? maximum / m_nLayerCount : 0; }

    // Set by the battle field before setHost: the item whose
    // "nNumDivide_%d" keys choose the layers, and whether the label shows.
    void setLayerRule(CRVSpriteConfigItem* rule) { m_pLayerRule = rule; }
    void setShowNumber(bool show) { m_bShowNumber = show; }

    int getLayerCount() const { return m_nLayerCount; }
    int getShownLayer() const { return m_nShownLayer; }
    float getShownValue() const { return m_fValue; }
    engine::ProgressTimer* getCurrentLayerBar() const { return m_pCurrentBar; }
    engine::Node* getHost() const { return m_pHost; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    virtual int getObject(lua_State* L);

    // --- the sprite's script members ---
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
    using engine::Sprite::getColor;
    using engine::Sprite::getOpacity;
    using engine::Sprite::initWithFile;
    using engine::Sprite::initWithSpriteFrame;
    using engine::Sprite::isFlipX;
    using engine::Sprite::isFlipY;
    using engine::Sprite::setColor;
    using engine::Sprite::setFlipX;
    using engine::Sprite::setFlipY;
    using engine::Sprite::setOpacity;

private:
    float runSpeed(float value) const;
    void runBlood();
    void runBloodEnd();
    void updateNumber();
    engine::ProgressTimer* layerBar(int tag) const;

    engine::Node* m_pLayerRoot = nullptr;
    engine::Node* m_pNumberLabel = nullptr;
    engine::ProgressTimer* m_pCurrentBar = nullptr;
    engine::Node* m_pHost = nullptr; // retained
    std::string m_sNumberPrefix;
    float m_fValue = -1.0f;
    int m_nShownLayer = -1;
    int m_nLayerCount = 0;
    float m_fTimePerValue = 0;
    float m_fBaseTime = 0;
    float m_fMaximum = 0;
    Getter m_getter;
    CRVSpriteConfigItem* m_pLayerRule = nullptr;
    bool m_bShowNumber = true;
};
