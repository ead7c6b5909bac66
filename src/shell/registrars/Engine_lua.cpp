#include "src/shell/registrars/Engine_lua.h"

#include "src/core/lua/LuaState.h"
#include "src/ui/lua_Button.h"
#include "src/ui/lua_CallFunc.h"
#include "src/ui/lua_CallFuncO.h"
#include "src/ui/lua_ContentSizeTo.h"
#include "src/ui/lua_ControlSlider.h"
#include "src/ui/lua_Director.h"
#include "src/ui/lua_EditBox.h"
#include "src/ui/lua_Glow.h"
#include "src/ui/lua_Label.h"
#include "src/ui/lua_LabelAtlas.h"
#include "src/ui/lua_LabelAtlasAutoSplite.h"
#include "src/ui/lua_LabelAtlasKeysString.h"
#include "src/ui/lua_LabelBMFont.h"
#include "src/ui/lua_LabelNumberCountAction.h"
#include "src/ui/lua_LabelTTF.h"
#include "src/ui/lua_Layer.h"
#include "src/ui/lua_LayerColorRoundRect.h"
#include "src/ui/lua_LayerColorRoundRim.h"
#include "src/ui/lua_LayerGradient.h"
#include "src/ui/lua_LayerGradientEx.h"
#include "src/ui/lua_Menu.h"
#include "src/ui/lua_MenuItemFont.h"
#include "src/ui/lua_MenuItemImage.h"
#include "src/ui/lua_MenuItemSprite.h"
#include "src/ui/lua_MenuScroll.h"
#include "src/ui/lua_ParallaxNode.h"
#include "src/ui/lua_ParticleSystemQuad.h"
#include "src/ui/lua_ProgressFromTo.h"
#include "src/ui/lua_ProgressTimer.h"
#include "src/ui/lua_ProgressTo.h"
#include "src/ui/lua_ProgressWithClock.h"
#include "src/ui/lua_RiderBar.h"
#include "src/ui/lua_Scale9Sprite.h"
#include "src/ui/lua_Scene.h"
#include "src/ui/lua_Schedule.h"
#include "src/ui/lua_ScrollChildLayer.h"
#include "src/ui/lua_ScrollLayer.h"
#include "src/ui/lua_Shake.h"
#include "src/ui/lua_SimpleAudio.h"
#include "src/ui/lua_SoundFadeBy.h"
#include "src/ui/lua_SoundFadeTo.h"
#include "src/ui/lua_Sprite.h"
#include "src/ui/lua_SpriteBatchNode.h"
#include "src/ui/lua_SpriteFrame.h"
#include "src/ui/lua_SpriteFrameCache.h"
#include "src/ui/lua_StringResource.h"
#include "src/ui/lua_TextureCache.h"
#include "src/ui/lua_TouchProxy.h"
#include "src/ui/lua_WheelDisk.h"
#include "src/ui/lua_qelTableView.h"
#include "src/ui/lua_qelTableViewCell.h"
#include "src/ui/lua_removeAllActions.h"

namespace {

// In this order; a global whose function is still to come joins at its
// place: "StringResourceSetLang", "loadLevelFile", "loadLevelFileAsync"
// and "removeUnusedSpriteFrames" come ahead of "removeAllActions".
const ScriptGlobalEntry kGlobals[] = {
    {"StringResourceSetLang", lua_StringResourceSetLang},
    {"removeUnusedSpriteFrames", lua_removeUnusedSpriteFrames},
    {"removeAllActions", lua_removeAllActions},
    {"enableAllButtonTouch", scriptEnableAllButtonTouch},
};

// In this order; a wrapper joins at its place as it lands (the full order
// runs SimpleAudio, Director, Layer, LayerColorRoundRim, LayerColorRoundRect,
// LayerGradient, LayerGradientEx, Scene, the labels, menus, widgets, Sprite,
// Button, the scroll layers, AnimationCache, Schedule, the actions, the
// transitions, the eases, the sprite and texture caches, ParallaxNode,
// Waves3D, the sound fades, RiderBar, ProgressWithClock, WheelDisk, the
// table views and the two protocols).
const ScriptClassEntry kClasses[] = {
    lunarCollectedClass<lua_SimpleAudio>(),
    lunarClass<lua_Director>(),
    lunarClass<lua_Layer>(),
    lunarClass<lua_LayerColorRoundRim>(),
    lunarClass<lua_LayerColorRoundRect>(),
    lunarClass<lua_LayerGradient>(),
    lunarClass<lua_LayerGradientEx>(),
    lunarClass<lua_Scene>(),
    lunarClass<lua_LabelTTF>(),
    lunarClass<lua_LabelBMFont>(),
    lunarClass<lua_LabelAtlas>(),
    lunarClass<lua_LabelAtlasKeysString>(),
    lunarClass<lua_Label>(),
    lunarClass<lua_LabelNumberCountAction>(),
    lunarClass<lua_LabelAtlasAutoSplite>(),
    lunarClass<lua_MenuItemSprite>(),
    lunarClass<lua_MenuItemImage>(),
    lunarClass<lua_MenuItemFont>(),
    lunarClass<lua_Menu>(),
    lunarClass<lua_MenuScroll>(),
    lunarClass<lua_ProgressTimer>(),
    lunarClass<lua_EditBox>(),
    lunarClass<lua_Scale9Sprite>(),
    lunarClass<lua_ControlSlider>(),
    lunarClass<lua_ParticleSystemQuad>(),
    lunarClass<lua_Sprite>(),
    lunarClass<lua_Button>(),
    lunarClass<lua_ScrollLayer>(),
    lunarClass<lua_ScrollChildLayer>(),
    lunarClass<lua_Schedule>(),
    lunarClass<lua_ContentSizeTo>(),
    lunarClass<lua_Shake>(),
    lunarClass<lua_Glow>(),
    lunarClass<lua_ProgressTo>(),
    lunarClass<lua_ProgressFromTo>(),
    lunarClass<lua_CallFunc>(),
    lunarClass<lua_CallFuncO>(),
    lunarClass<lua_SpriteFrameCache>(),
    lunarClass<lua_SpriteFrame>(),
    lunarClass<lua_SpriteBatchNode>(),
    lunarClass<lua_TextureCache>(),
    lunarClass<lua_ParallaxNode>(),
    lunarClass<lua_SoundFadeBy>(),
    lunarClass<lua_SoundFadeTo>(),
    lunarClass<lua_RiderBar>(),
    lunarClass<lua_ProgressWithClock>(),
    lunarClass<lua_WheelDisk>(),
    lunarClass<lua_qelTableViewCell>(),
    lunarClass<lua_qelTableView>(),
};

} // namespace

void Engine_lua::init() {
    if (g_pLuaState) init(g_pLuaState);
}

void Engine_lua::init(lua_State* L) {
    registerScriptGlobals(L, globals());
    registerScriptClasses(L, classes());
}

std::span<const ScriptGlobalEntry> Engine_lua::globals() {
    return kGlobals;
}

std::span<const ScriptClassEntry> Engine_lua::classes() {
    return kClasses;
}
