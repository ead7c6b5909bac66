/*
 * Gives the Lua scripts the engine's API from two fixed tables, a short one of global functions
 * and a long one of wrapper classes. The shell's start-up step hands a Lua state to init, which
 * passes on the globals and then the classes; the form without an argument does the same for the
 * current shared state. The tables are private to this file, and two accessors lend out read-only
 * views of them, which init itself uses too. A function or class therefore joins this API by
 * gaining a row here, and the row's position is its position in the view.
 */
#include "src/shell/registrars/Engine_lua.h"

#include "src/core/lua/LuaState.h"
#include "src/online/device/lua_ProtocolAnalytics.h"
#include "src/online/device/lua_ProtocolUser.h"
#include "src/scene/ZRNLevelLoader.h"
#include "src/ui/lua_Animate.h"
#include "src/ui/lua_Animation.h"
#include "src/ui/lua_AnimationCache.h"
#include "src/ui/lua_BezierBy.h"
#include "src/ui/lua_BezierTo.h"
#include "src/ui/lua_Blink.h"
#include "src/ui/lua_Button.h"
#include "src/ui/lua_CallFunc.h"
#include "src/ui/lua_CallFuncO.h"
#include "src/ui/lua_ContentSizeTo.h"
#include "src/ui/lua_ControlSlider.h"
#include "src/ui/lua_DelayTime.h"
#include "src/ui/lua_Director.h"
#include "src/ui/lua_EaseBackIn.h"
#include "src/ui/lua_EaseBackInOut.h"
#include "src/ui/lua_EaseBackOut.h"
#include "src/ui/lua_EaseBounce.h"
#include "src/ui/lua_EaseBounceIn.h"
#include "src/ui/lua_EaseBounceInOut.h"
#include "src/ui/lua_EaseBounceOut.h"
#include "src/ui/lua_EaseElastic.h"
#include "src/ui/lua_EaseElasticIn.h"
#include "src/ui/lua_EaseElasticInOut.h"
#include "src/ui/lua_EaseElasticOut.h"
#include "src/ui/lua_EaseExponentialIn.h"
#include "src/ui/lua_EaseExponentialInOut.h"
#include "src/ui/lua_EaseExponentialOut.h"
#include "src/ui/lua_EaseIn.h"
#include "src/ui/lua_EaseInOut.h"
#include "src/ui/lua_EaseOut.h"
#include "src/ui/lua_EaseSineIn.h"
#include "src/ui/lua_EaseSineInOut.h"
#include "src/ui/lua_EaseSineOut.h"
#include "src/ui/lua_EditBox.h"
#include "src/ui/lua_FadeIn.h"
#include "src/ui/lua_FadeOut.h"
#include "src/ui/lua_FadeTo.h"
#include "src/ui/lua_Glow.h"
#include "src/ui/lua_Hide.h"
#include "src/ui/lua_JumpBy.h"
#include "src/ui/lua_JumpTo.h"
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
#include "src/ui/lua_MoveBy.h"
#include "src/ui/lua_MoveTo.h"
#include "src/ui/lua_ParallaxNode.h"
#include "src/ui/lua_ParticleSystemQuad.h"
#include "src/ui/lua_Place.h"
#include "src/ui/lua_ProgressFromTo.h"
#include "src/ui/lua_ProgressTimer.h"
#include "src/ui/lua_ProgressTo.h"
#include "src/ui/lua_ProgressWithClock.h"
#include "src/ui/lua_RemoveSelf.h"
#include "src/ui/lua_Repeat.h"
#include "src/ui/lua_RepeatForever.h"
#include "src/ui/lua_RiderBar.h"
#include "src/ui/lua_RotateBy.h"
#include "src/ui/lua_RotateTo.h"
#include "src/ui/lua_Scale9Sprite.h"
#include "src/ui/lua_ScaleBy.h"
#include "src/ui/lua_ScaleTo.h"
#include "src/ui/lua_Scene.h"
#include "src/ui/lua_Schedule.h"
#include "src/ui/lua_ScrollChildLayer.h"
#include "src/ui/lua_ScrollLayer.h"
#include "src/ui/lua_Sequence.h"
#include "src/ui/lua_Shake.h"
#include "src/ui/lua_Show.h"
#include "src/ui/lua_SimpleAudio.h"
#include "src/ui/lua_SkewBy.h"
#include "src/ui/lua_SkewTo.h"
#include "src/ui/lua_SoundFadeBy.h"
#include "src/ui/lua_SoundFadeTo.h"
#include "src/ui/lua_Spawn.h"
#include "src/ui/lua_Speed.h"
#include "src/ui/lua_Sprite.h"
#include "src/ui/lua_SpriteBatchNode.h"
#include "src/ui/lua_SpriteFrame.h"
#include "src/ui/lua_SpriteFrameCache.h"
#include "src/ui/lua_StringResource.h"
#include "src/ui/lua_TextureCache.h"
#include "src/ui/lua_TintBy.h"
#include "src/ui/lua_TintTo.h"
#include "src/ui/lua_TouchProxy.h"
#include "src/ui/lua_TransitionCrossFade.h"
#include "src/ui/lua_TransitionFade.h"
#include "src/ui/lua_TransitionFadeBL.h"
#include "src/ui/lua_TransitionFadeDown.h"
#include "src/ui/lua_TransitionFadeTR.h"
#include "src/ui/lua_TransitionFadeUp.h"
#include "src/ui/lua_TransitionFlipAngular.h"
#include "src/ui/lua_TransitionFlipX.h"
#include "src/ui/lua_TransitionFlipY.h"
#include "src/ui/lua_TransitionMoveInB.h"
#include "src/ui/lua_TransitionMoveInL.h"
#include "src/ui/lua_TransitionMoveInR.h"
#include "src/ui/lua_TransitionMoveInT.h"
#include "src/ui/lua_TransitionRotoZoom.h"
#include "src/ui/lua_TransitionShrinkGrow.h"
#include "src/ui/lua_TransitionSlideInB.h"
#include "src/ui/lua_TransitionSlideInL.h"
#include "src/ui/lua_TransitionSlideInR.h"
#include "src/ui/lua_TransitionSlideInT.h"
#include "src/ui/lua_TransitionSplitCols.h"
#include "src/ui/lua_TransitionSplitRows.h"
#include "src/ui/lua_TransitionTurnOffTiles.h"
#include "src/ui/lua_TransitionZoomFlipAngular.h"
#include "src/ui/lua_TransitionZoomFlipX.h"
#include "src/ui/lua_TransitionZoomFlipY.h"
#include "src/ui/lua_Waves3D.h"
#include "src/ui/lua_WheelDisk.h"
#include "src/ui/lua_qelTableView.h"
#include "src/ui/lua_qelTableViewCell.h"
#include "src/ui/lua_removeAllActions.h"

namespace {

// In this order: "StringResourceSetLang", "loadLevelFile",
// "loadLevelFileAsync" and "removeUnusedSpriteFrames" come ahead of
// "removeAllActions".
const ScriptGlobalEntry kGlobals[] = {
    {"StringResourceSetLang", lua_StringResourceSetLang},
    {"loadLevelFile", ZRNLevelLoader::loadLevelFile},
    {"loadLevelFileAsync", ZRNLevelLoader::loadLevelFileAsync},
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
    lunarClass<lua_AnimationCache>(),
    lunarClass<lua_Schedule>(),
    lunarClass<lua_MoveBy>(),
    lunarClass<lua_MoveTo>(),
    lunarClass<lua_ContentSizeTo>(),
    lunarClass<lua_JumpBy>(),
    lunarClass<lua_JumpTo>(),
    lunarClass<lua_BezierBy>(),
    lunarClass<lua_BezierTo>(),
    lunarClass<lua_ScaleTo>(),
    lunarClass<lua_ScaleBy>(),
    lunarClass<lua_Blink>(),
    lunarClass<lua_Shake>(),
    lunarClass<lua_Glow>(),
    lunarClass<lua_FadeIn>(),
    lunarClass<lua_FadeOut>(),
    lunarClass<lua_FadeTo>(),
    lunarClass<lua_TintTo>(),
    lunarClass<lua_TintBy>(),
    lunarClass<lua_RotateTo>(),
    lunarClass<lua_RotateBy>(),
    lunarClass<lua_DelayTime>(),
    lunarClass<lua_ProgressTo>(),
    lunarClass<lua_ProgressFromTo>(),
    lunarClass<lua_Show>(),
    lunarClass<lua_Hide>(),
    lunarClass<lua_Place>(),
    lunarClass<lua_RemoveSelf>(),
    lunarClass<lua_SkewBy>(),
    lunarClass<lua_SkewTo>(),
    lunarClass<lua_Speed>(),
    lunarClass<lua_Sequence>(),
    lunarClass<lua_Spawn>(),
    lunarClass<lua_Repeat>(),
    lunarClass<lua_RepeatForever>(),
    lunarClass<lua_TransitionRotoZoom>(),
    lunarClass<lua_TransitionMoveInL>(),
    lunarClass<lua_TransitionMoveInR>(),
    lunarClass<lua_TransitionMoveInT>(),
    lunarClass<lua_TransitionMoveInB>(),
    lunarClass<lua_TransitionSlideInL>(),
    lunarClass<lua_TransitionSlideInR>(),
    lunarClass<lua_TransitionSlideInB>(),
    lunarClass<lua_TransitionSlideInT>(),
    lunarClass<lua_TransitionShrinkGrow>(),
    lunarClass<lua_TransitionFlipX>(),
    lunarClass<lua_TransitionFlipY>(),
    lunarClass<lua_TransitionFlipAngular>(),
    lunarClass<lua_TransitionZoomFlipX>(),
    lunarClass<lua_TransitionZoomFlipY>(),
    lunarClass<lua_TransitionZoomFlipAngular>(),
    lunarClass<lua_TransitionCrossFade>(),
    lunarClass<lua_TransitionTurnOffTiles>(),
    lunarClass<lua_TransitionSplitCols>(),
    lunarClass<lua_TransitionSplitRows>(),
    lunarClass<lua_TransitionFadeTR>(),
    lunarClass<lua_TransitionFadeBL>(),
    lunarClass<lua_TransitionFadeUp>(),
    lunarClass<lua_TransitionFadeDown>(),
    lunarClass<lua_TransitionFade>(),
    lunarClass<lua_CallFunc>(),
    lunarClass<lua_CallFuncO>(),
    lunarClass<lua_EaseIn>(),
    lunarClass<lua_EaseOut>(),
    lunarClass<lua_EaseInOut>(),
    lunarClass<lua_EaseExponentialIn>(),
    lunarClass<lua_EaseExponentialOut>(),
    lunarClass<lua_EaseExponentialInOut>(),
    lunarClass<lua_EaseSineIn>(),
    lunarClass<lua_EaseSineOut>(),
    lunarClass<lua_EaseSineInOut>(),
    lunarClass<lua_EaseElastic>(),
    lunarClass<lua_EaseElasticIn>(),
    lunarClass<lua_EaseElasticOut>(),
    lunarClass<lua_EaseElasticInOut>(),
    lunarClass<lua_EaseBounce>(),
    lunarClass<lua_EaseBounceIn>(),
    lunarClass<lua_EaseBounceOut>(),
    lunarClass<lua_EaseBounceInOut>(),
    lunarClass<lua_EaseBackIn>(),
    lunarClass<lua_EaseBackOut>(),
    lunarClass<lua_EaseBackInOut>(),
    lunarClass<lua_SpriteFrameCache>(),
    lunarClass<lua_SpriteFrame>(),
    lunarClass<lua_Animation>(),
    lunarClass<lua_Animate>(),
    lunarClass<lua_SpriteBatchNode>(),
    lunarClass<lua_TextureCache>(),
    lunarClass<lua_ParallaxNode>(),
    lunarClass<lua_Waves3D>(),
    lunarClass<lua_SoundFadeBy>(),
    lunarClass<lua_SoundFadeTo>(),
    lunarClass<lua_RiderBar>(),
    lunarClass<lua_ProgressWithClock>(),
    lunarClass<lua_WheelDisk>(),
    lunarClass<lua_qelTableViewCell>(),
    lunarClass<lua_qelTableView>(),
    lunarClass<lua_ProtocolAnalytics>(),
    lunarClass<lua_ProtocolUser>(),
};

} // namespace

// Works on whatever state g_pLuaState points to at the moment of the call, for callers that hold
// no state themselves. The shell's start-up step does not come this way: it passes the state it
// was given straight to the other overload.
void Engine_lua::init() {
    // With no shared state the call returns quietly and registers nothing. Nothing is kept for
    // later either, so a caller that comes too early has to call again once the pointer is set.
    // With a state, the overload below does the whole work, which keeps the two forms from
    // drifting apart in what they register.
    if (g_pLuaState) init(g_pLuaState);
}

// Registers the complete API on the given state, which need not be the one in g_pLuaState. The
// pointer is passed on untested, so the caller brings a live state; the null test belongs to the
// form without an argument. No record of earlier calls is kept here: each call hands over both
// whole tables, so a second Lua state gets the same API through a call of its own.
void Engine_lua::init(lua_State* L) {
    // The global functions go first. In a row, the string is the script's name for the function
    // and the pointer is the C++ function behind it, and the two may differ:
    // "enableAllButtonTouch" leads to scriptEnableAllButtonTouch. Renaming the C++ function
    // therefore leaves scripts alone, while changing the string breaks the scripts that use the
    // old name.
    registerScriptGlobals(L, globals());
    // The classes follow once the globals are done. The row of lua_SimpleAudio is the only one
    // built by lunarCollectedClass, the others come from lunarClass, so a row that is moved or
    // copied must keep the helper that suits its class.
    registerScriptClasses(L, classes());
}

// Lends a view of the global functions in table order. Because init reads the table through this
// same accessor, a caller that lists the API sees the very rows that init hands over. The view
// owns nothing: the array behind it has static storage, so there is nothing to free, and the rows
// cannot be changed through it.
std::span<const ScriptGlobalEntry> Engine_lua::globals() {
    // The span takes its length from the array's type, so no count is kept by hand: the six rows
    // give a size of 6, and a seventh row would make it 7 without a change here.
    return kGlobals;
}

// The counterpart for the classes, with the same lifetime and the same read-only access. The order
// of the rows is part of what it hands out: lua_SimpleAudio comes first, lua_qelTableViewCell
// stands before lua_qelTableView, and the two protocol classes close the list. Sorting the table
// by name would change what init passes on.
std::span<const ScriptClassEntry> Engine_lua::classes() {
    // The array turns into a span that carries both address and length. A bare pointer would lose
    // the length, and the table has no end marker that a reader could stop at instead.
    return kClasses;
}
