/*
 * Runs the level loader over small documents written to disk and checks what arrives in the
 * caches, in the node tree and in the loader's lookup by name. A test writes its text, has it
 * parsed, calls single loading steps directly and inspects the outcome. The caches for actions,
 * combinations and animations outlive a loader, so the fixture empties them after each test. The
 * last test covers the static helpers that split texts and read typed values from a map.
 */
#include "SceneLoaderFixture.h"

#include "engine/actions/Actions.h"
#include "engine/sprite/AnimationCache.h"
#include "src/scene/MiniActions.h"
#include "src/ui/ActionCache.h"
#include "src/ui/ActionCombin.h"
#include "src/ui/ActionCombinCache.h"

#include <cmath>

namespace {

class LegacyOperationsTest : public SceneLoaderFixture {
protected:
    ~LegacyOperationsTest() override {
        ActionCache::purge();
        ActionCombinCache::purge();
        engine::AnimationCache::purgeSharedAnimationCache();
        // Has to go together with the animation cache: a file still noted as loaded would not be
        // read again, although its animations are gone.
        ZRNLevelLoader::forgetLoadedAnimations();
    }
    // A loader over the text, read as its file.
    ZRNLevelLoader* loaderOf(const std::string& text) {
        writeText("legacy.dwq", text);
        auto* loader = new ZRNLevelLoader();
        loader->autorelease();
        // The script state is what lets a named item appear as a script global, as checked for
        // g_flag further down.
        loader->setScriptState(L);
        loader->qelLoadXmlFile("legacy.dwq");
        loader->initLevelInfo();
        return loader;
    }
    // One time line frame whose action is empty, so it adds nothing but its time to the sequence.
    static std::string frame(const char* repeat, float time) {
        return std::string("<Frame><repeatType>") + repeat + "</repeatType><nodeStatusSpan><Time>" +
               std::to_string(time) +
               "</Time></nodeStatusSpan><ActionExport><create/></ActionExport></Frame>";
    }
};

TEST_F(LegacyOperationsTest, TimeLineRepeatGroupsAndActionCombinations) {
    std::string frames = frame("emNone", 1) + frame("emStart", 2) + frame("emNone", 3) + frame("emNone", 4) +
                         frame("emEnd", 5) + frame("emNone", 6) + "<Frame xsi:nil=\"true\"/>" + "<Frame/>";
    ZRNLevelLoader* loader = loaderOf(
        "<Scene><LevelInfo><MajorVersion>3</MajorVersion></LevelInfo><ActionManager><TimeLines><Line><Value>"
        "<ActionTimeLineInfo><Name>wave</Name><Frames>" +
        frames +
        "</Frames></ActionTimeLineInfo></Value></Line></TimeLines><ActionCombins>"
        "<C><Name>both</Name><isRepeat>true</isRepeat><items><I><ActionTimeLineName>wave</ActionTimeLineName>"
        "<NodeGUID>g1</NodeGUID></I><I><ActionTimeLineName>none</ActionTimeLineName><NodeGUID>g2</NodeGUID></"
        "I>"
        "</items></C><C><Name>noItems</Name></C></ActionCombins></ActionManager></Scene>");
    loader->initAction();
    auto* wave = dynamic_cast<engine::Sequence*>(ActionCache::sharedActionCache()->actionByName("wave"));
    ASSERT_NE(wave, nullptr);
    // 1, 2, then 3 to 5 repeated 99999 times, then 6.
    EXPECT_FLOAT_EQ(wave->getDuration(), 1 + 2 + 99999.0f * (3 + 4 + 5) + 6);
    wave->release(); // the cache's copy is ours
    // The last two frames both lack the elements, yet only one is reported: xsi:nil marks its
    // frame as absent, and it is passed over.
    EXPECT_EQ(std::count(failedChecks.begin(), failedChecks.end(),
                         "time line frame without nodeStatusSpan or ActionExport"),
              1);
    // Needs initAction() first, because the items find their time lines by name among the actions
    // loaded there.
    loader->initActionCombin();
    ActionCombin* both = ActionCombinCache::sharedActionCache()->get("both");
    ASSERT_NE(both, nullptr);
    // The second item names a time line that does not exist and is left out.
    EXPECT_EQ(both->count(), 1u);
    // The item's copy of the time line is held by the combination alone.
    EXPECT_EQ(both->get(0)->action->retainCount(), 1u);
    EXPECT_EQ(ActionCombinCache::sharedActionCache()->get("noItems"), nullptr);
}

TEST_F(LegacyOperationsTest, AnAnimationFileIsReadOncePerProcess) {
    writeText("anim/hero.ani",
              "<Ani SpriteName=\"hero\"><run><Name value=\"run\"/><TimePerFrame value=\"0.1\"/>"
              "<Frames><f1/><f2/></Frames></run></Ani>");
    // Both paths name the same folder, so the result does not depend on which of them the loader
    // picks.
    ZRNLevelLoader* loader =
        loaderOf("<Scene><LevelInfo><HDPath>anim/</HDPath><SDPath>anim/</SDPath></LevelInfo></Scene>");
    EXPECT_TRUE(loader->loadAnimation("hero"));
    EXPECT_NE(engine::AnimationCache::sharedAnimationCache()->animationByName("run"), nullptr);
    // With the file gone, the next success can come only from the record of loaded files. It also
    // shows that "hero" and "hero.ani" lead to the same entry.
    std::filesystem::remove(dir / "anim/hero.ani");
    EXPECT_TRUE(loader->loadAnimation("hero.ani")); // the same path, not read again
    EXPECT_FALSE(loader->loadAnimation("other"));
    // A failed load leaves no record behind.
    EXPECT_FALSE(ZRNLevelLoader::isAnimationLoaded("anim/other.ani"));
}

TEST_F(LegacyOperationsTest, ItemActionsAndOlderItems) {
    ZRNLevelLoader* loader = loaderOf(
        "<Level><SpriteItems><SpriteItem><UniqueName value=\"g_flag\"/><GameCoo value=\"{100,50}\"/>"
        "<AnchorPoint value=\"{0,0}\"/><_Size value=\"{20,10}\"/><Angle value=\"90\"/><Tag value=\"3\"/>"
        "<create value=\"Show()\"/><SpriteItem><UniqueName value=\"inner\"/></SpriteItem></SpriteItem>"
        "<LayerItem><UniqueName value=\"layer\"/></LayerItem><Unknown/></SpriteItems></Level>");
    engine::Node* parent = makeParent();
    loader->initSprite(nullptr, parent); // nothing for no element
    loader->initSprite(loader->rootChild("SpriteItems"), parent);
    // The sprite and the layer. The unknown element builds nothing, and "inner" hangs below g_flag
    // instead of the parent.
    ASSERT_EQ(builtChildren(parent).size(), 2u);
    auto* flag = dynamic_cast<lua_Sprite*>(loader->GetSpriteByName("g_flag"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getParent(), parent);
    EXPECT_NE(loader->GetSpriteByName("inner"), nullptr);
    EXPECT_EQ(loader->GetSpriteByName("inner")->getParent(), flag);
    EXPECT_NE(dynamic_cast<lua_Layer*>(loader->GetSpriteByName("layer")), nullptr);
    // The create text became an action on the node, found by the tag that mini actions carry.
    EXPECT_NE(flag->getActionByTag(mini_actions::kTag), nullptr);
    parent->removeAllChildren();

    auto* sprite = new lua_Sprite();
    sprite->autorelease();
    ZRNLevelItemInfo info;
    info.dictionary["create"] = "FadeTo(0.5,0);MoveBy(0.5,{0,30})\nHide()";
    loader->initMiniAction(sprite, info);
    auto* sequence = dynamic_cast<engine::Sequence*>(sprite->getActionByTag(mini_actions::kTag));
    ASSERT_NE(sequence, nullptr);
    // Fade and move run side by side for 0.5 seconds; Hide() on the second line takes no time.
    EXPECT_FLOAT_EQ(sequence->getDuration(), 0.5f);

    // An older sprite: placed by its centre, anchor, size and angle.
    ZRNLevelItemInfo item;
    item.dictionary = {{"GameCoo", "{100,50}"}, {"AnchorPoint", "{0,0}"}, {"_Size", "{20,10}"},
                       {"Angle", "90"},         {"UniqueName", "g_flag"}, {"Tag", "3"}};
    engine::Node* built = loader->initSpriteItem(item, parent);
    ASSERT_NE(built, nullptr);
    // The numbers fit a turn about the item's centre. Unturned, the corner at (100,50) with size
    // 20 by 10 puts the centre at (110,55), so the anchor lies at (-10,-5) from it. Turned 90
    // degrees clockwise that becomes (-5,10), which gives (105,65).
    EXPECT_NEAR(built->getPosition().x, 105, 1e-3);
    EXPECT_NEAR(built->getPosition().y, 65, 1e-3);
    EXPECT_EQ(built->getTag(), 3);
    // The name was used by the sprite from the document before; it now leads to the newer one.
    EXPECT_EQ(loader->GetSpriteByName("g_flag"), built);
    EXPECT_EQ(global("g_flag"), "userdata");
    // Drops only the entry in the name lookup; the node keeps its place in the tree.
    loader->RemoveSpriteByName("g_flag");
    EXPECT_EQ(loader->GetSpriteByName("g_flag"), nullptr);
    EXPECT_EQ(built->getParent(), parent); // not released
}

TEST_F(LegacyOperationsTest, SplittingHelpers) {
    std::vector<std::string> params;
    ZRNLevelLoader::spliteParams("1,{2,3},x", params);
    EXPECT_EQ(params, (std::vector<std::string>{"1", "{2,3}", "x"}));
    params.clear();
    // A brace that never closes loses its piece here and is reported. ActionParserManager's
    // function of the same name keeps such a piece instead.
    ZRNLevelLoader::spliteParams("a,{b,c", params);
    EXPECT_EQ(params, (std::vector<std::string>{"a"}));
    EXPECT_EQ(failedChecks, (std::vector<std::string>{"spliteParams: the braces do not close"}));
    char text[] = "  one, two,,three ";
    std::vector<char*> pieces;
    ZRNLevelLoader::spliteString(text, " ,", pieces);
    // Neighbouring separators count as one, so neither the outer blanks nor the double comma
    // yields an empty piece.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_STREQ(pieces[2], "three");
    // 1 and 2 mark the frames that bound a repeat group; an unknown text reads as 0.
    EXPECT_EQ(ZRNLevelLoader::stringToRepeatType("emStart"), 1);
    EXPECT_EQ(ZRNLevelLoader::stringToRepeatType("emEnd"), 2);
    EXPECT_EQ(ZRNLevelLoader::stringToRepeatType("other"), 0);
    ZRNFormatConver::Map map{{"n", "7"}, {"b", "true"}, {"p", "{1,2}"}};
    // The last argument does two jobs: its type selects how the text is converted, and its value
    // is the answer for a key that is not in the map.
    EXPECT_EQ(ZRNFormatConver::getValueFromMap(map, "n", 0), 7);
    EXPECT_EQ(ZRNFormatConver::getValueFromMap(map, "missing", 5), 5);
    EXPECT_TRUE(ZRNFormatConver::getValueFromMap(map, "b", false));
    EXPECT_EQ(ZRNFormatConver::getValueFromMap(map, "p", engine::Point()), engine::Point(1, 2));
    EXPECT_EQ(ZRNFormatConver::getValueFromMap(map, "missing", engine::kWhite3B), engine::kWhite3B);
}

} // namespace
