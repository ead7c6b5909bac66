/*
 * Fills the loader's table of node parsers, pairing a scene class name with the parser object that
 * builds it. Many entries share one parser template and differ only in the node type they create,
 * so a new widget often needs just one more line here. The names are matched against scene file
 * text and must stay spelled as they are. Both functions only hand over freshly allocated parsers;
 * no node is made until a scene file is read.
 */
#include "src/scene/EngineXmlParsers.h"

#include "src/scene/ButtonParser.h"
#include "src/scene/LabelParser.h"
#include "src/scene/PlainNodeParsers.h"
#include "src/scene/ProgressTimerParser.h"
#include "src/scene/Scale9SpriteParse.h"
#include "src/scene/ScrollLayerParser.h"
#include "src/scene/SpriteParser.h"
#include "src/scene/WidgetParsers.h"
#include "src/scene/ZRNLevelLoader.h"

#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/ui/lua_CRVDispatch.h"
#include "src/ui/lua_CRVWakeButton.h"
#include "src/ui/lua_Layer.h"
#include "src/ui/lua_ParallaxNode.h"
#include "src/ui/lua_ProgressTimer.h"
#include "src/ui/lua_ProgressWithClock.h"
#include "src/ui/lua_RVGaugeTank.h"
#include "src/ui/lua_RVMagicSprite.h"
#include "src/ui/lua_Scale9Sprite.h"
#include "src/ui/lua_ScrollLayer.h"
#include "src/ui/lua_Sprite.h"
#include "src/ui/lua_WheelDisk.h"

void registerEngineXmlParsers() {
    // "Node" also makes a lua_Sprite, so in a scene file it differs from "Sprite" by name only.
    ZRNLevelLoader::addXmlParse(new SpriteParser<lua_Sprite>("Node"));
    ZRNLevelLoader::addXmlParse(new SpriteParser<lua_Sprite>("Sprite"));
    ZRNLevelLoader::addXmlParse(new ButtonParser("Button"));
    // The label parser compares its own name with "LabelBMFont" to choose the bitmap font path;
    // any other name gives a TTF label.
    ZRNLevelLoader::addXmlParse(new LabelParser("LabelBMFont"));
    ZRNLevelLoader::addXmlParse(new LabelParser("LabelTTF"));
    ZRNLevelLoader::addXmlParse(new Scale9SpriteParse<lua_Scale9Sprite>("Scale9Sprite"));
    ZRNLevelLoader::addXmlParse(new EditBoxParse("EditBox"));
    ZRNLevelLoader::addXmlParse(new ControlSliderParse("ControlSlider"));
    ZRNLevelLoader::addXmlParse(new ScrollLayerParser<lua_ScrollLayer>("ScrollLayer"));
    ZRNLevelLoader::addXmlParse(new ScrollLayerParser<lua_WheelDisk>("WheelDisk"));
    ZRNLevelLoader::addXmlParse(new ProgressTimerParser<lua_ProgressTimer>("ProgressTimer"));
    ZRNLevelLoader::addXmlParse(new ProgressTimerParser<lua_ProgressWithClock>("ProgressWithClock"));
    ZRNLevelLoader::addXmlParse(new LayerGradientExParser("LayerGradientEx"));
    ZRNLevelLoader::addXmlParse(new LayerColorRoundRectParser("LayerColorRoundRect"));
    ZRNLevelLoader::addXmlParse(new SpriteBatchNodeParser("SpriteBatchNode"));
    ZRNLevelLoader::addXmlParse(new ParticleSystemQuadParser("ParticleSystemQuad"));
    ZRNLevelLoader::addXmlParse(new SceneParser("Scene"));
    ZRNLevelLoader::addXmlParse(new LayerParser<lua_Layer>("Layer"));
    ZRNLevelLoader::addXmlParse(new ParallaxNodeParser<lua_ParallaxNode>("ParallaxNode"));
    ZRNLevelLoader::addXmlParse(new NormalModuleParser("NormalModule"));
    ZRNLevelLoader::addXmlParse(new IncludeParse("Include"));
    // These two names resolve to the same class, which returns the parent in place of a new node.
    ZRNLevelLoader::addXmlParse(new GroupItemParser("GroupItem"));
    ZRNLevelLoader::addXmlParse(new ModuleItemMarkParser("ModuleItemMark"));
}

void registerGameXmlParsers() {
    // ParallaxNodeParser is an alias of LayerParser, so this node is default-made, initialised and
    // given the common settings like a layer.
    ZRNLevelLoader::addXmlParse(new ParallaxNodeParser<lua_CRVParallaxNode>("CRVParallaxNode"));
    // The battle field's constructor already initialises it, so kInitialisedByConstructor makes
    // the parser skip init().
    ZRNLevelLoader::addXmlParse(new LayerParser<lua_RVBattleField>("RVBattleField"));
    ZRNLevelLoader::addXmlParse(new SpriteParser<lua_RVGaugeTank>("RVGaugeTank"));
    ZRNLevelLoader::addXmlParse(new SpriteParser<lua_RVMagicSprite>("RVMagicSprite"));
    ZRNLevelLoader::addXmlParse(new SpriteParser<lua_CRVMultilayerBlood>("CRVMultilayerBlood"));
    ZRNLevelLoader::addXmlParse(new SpriteParser<lua_CRVDispatch>("CRVDispatch"));
    // Built by the nine-slice parser, not by ButtonParser, so it reads "spriteFileName" and
    // "spriteFrameName" without text keys.
    ZRNLevelLoader::addXmlParse(new Scale9SpriteParse<lua_CRVWakeButton>("CRVWakeButton"));
}
