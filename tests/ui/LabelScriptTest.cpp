// The seven script label classes: each kind shows and changes text from a
// script; the character-map variants' cells and measured glyphs; the
// number-count action; the effect methods' argument forms.
#include "BitmapFontWriter.h"
#include "GoldenImage.h"
#include "LabelFixtures.h"
#include "SheetFixture.h"
#include "UiFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/render/EglContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/TextureAtlas.h"
#include "engine/sprite/TextureCache.h"
#include "src/ui/lua_Label.h"
#include "src/ui/lua_LabelAtlas.h"
#include "src/ui/lua_LabelAtlasAutoSplite.h"
#include "src/ui/lua_LabelAtlasKeysString.h"
#include "src/ui/lua_LabelBMFont.h"
#include "src/ui/lua_LabelNumberCountAction.h"
#include "src/ui/lua_LabelTTF.h"

#include <cstdint>
#include <vector>

namespace {

using engine::Color3B;
using engine::Size;

// Scripts create the labels as globals and the tests inspect the C++ objects behind them through
// object(). The constructor prepares what they need: a headless GL context, a temporary directory
// with a digits font, and the script classes. Engine assertions are collected in m_reports, so a
// test can compare the messages. The destructor first removes the hook, which points at this
// fixture, then frees pooled objects and purges the caches. Members are destroyed after its body,
// so the GL context is still there while textures and shaders go.
class LabelScriptTest : public UiFixture {
protected:
    LabelScriptTest() {
        m_context = engine::EglContext::createHeadless(64, 64);
        m_dir = engine::test::makeTempDir("label_script");
        m_fnt = engine::test::writeDigitsFont(m_dir);
        Lunar<lua_LabelTTF>::Register_noGc(L);
        Lunar<lua_LabelBMFont>::Register_noGc(L);
        Lunar<lua_LabelAtlas>::Register_noGc(L);
        Lunar<lua_LabelAtlasKeysString>::Register_noGc(L);
        Lunar<lua_Label>::Register_noGc(L);
        Lunar<lua_LabelNumberCountAction>::Register_noGc(L);
        Lunar<lua_LabelAtlasAutoSplite>::Register_noGc(L);
        setGlobal("dir", m_dir);
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* m, const char*, const char*, int) {
                m_reports.emplace_back(m);
                return true;
            });
    }
    ~LabelScriptTest() override {
        engine::ScriptEngineManager::sharedManager()->setAssertHook({});
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
        engine::FontAtlasCache::purgeCachedData();
        engine::BitmapFontCache::purge();
        engine::TextureCache::purgeSharedTextureCache();
        engine::ShaderCache::purgeSharedShaderCache();
    }
    // Passes a C++ string, such as a file path, to a script without having to quote it in the
    // script's text.
    void setGlobal(const char* name, const std::string& value) {
        lua_pushstring(L, value.c_str());
        lua_setglobal(L, name);
    }
    // Gives null if the global holds no userdata, if the object is of another class, or if it has
    // been destroyed, because its record then no longer points to it. The tests use the last case
    // to see whether an object is gone.
    template <class T> T* object(const char* global) {
        lua_getglobal(L, global);
        auto* record = static_cast<engine::ScriptRecord*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return record ? dynamic_cast<T*>(static_cast<engine::Object*>(record->object)) : nullptr;
    }
    // An image with the given top row (RGBA words) over rows of white.
    std::string writeStrip(const char* name, const std::vector<std::uint32_t>& top, int height) {
        const int w = static_cast<int>(top.size());
        std::vector<std::uint8_t> px(size_t(w) * height * 4, 255);
        // The highest byte of a word is red and the lowest alpha: 0xFF0000FF becomes the bytes
        // 255, 0, 0, 255. Only the first width * 4 bytes are written, so the rows below keep the
        // white they were filled with.
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                px[size_t(x) * 4 + c] = std::uint8_t(top[size_t(x)] >> (24 - 8 * c));
        const std::string path = m_dir + "/" + name;
        fixtures::writePng(path, w, height, px);
        return path;
    }

    std::unique_ptr<engine::EglContext> m_context;
    std::string m_dir, m_fnt;
    std::vector<std::string> m_reports;
};

TEST_F(LabelScriptTest, ScriptsShowAndChangeTextInEveryKind) {
    setGlobal("fnt", m_fnt);
    // The same Label class takes either kind of font: a font file makes it a bitmap-font label,
    // and a family name such as "Helvetica" a system-font one.
    setGlobal("cells", engine::test::writeCellMap(m_dir));
    run(R"(
        ttf = LabelTTF("score", "Helvetica", 20)
        ttf:setString("score 2")
        bm = LabelBMFont("12", fnt)
        bm:setString("345")
        atlas = LabelAtlas("012", cells, 8, 8, "0")
        atlas:setString("7")
        label = Label()
        label:setFontName(fnt)
        label:setString("99")
        system = Label()
        system:setFontSize(18)
        system:setFontName("Helvetica")
        system:setString("sys")
        w, h = system:getContentSize()
        texts = ttf:getString() .. "|" .. bm:getString() .. "|" .. atlas:getString() .. "|" ..
                label:getString() .. "|" .. system:getString()
        kinds = system:getFontName() .. "|" .. label:getFontSize()
    )");
    EXPECT_EQ(global("texts"), "score 2|345|7|99|sys");
    EXPECT_GT(std::stod(global("w")), 10);
    EXPECT_EQ(object<lua_Label>("label")->getLabelType(), engine::LabelType::BMFont);
    EXPECT_EQ(object<lua_Label>("system")->getLabelType(), engine::LabelType::SystemFont);
    // The text grew from "12" to "345", so a third letter had to be made. The atlas label goes the
    // other way, from three characters to one, and must draw one quad only.
    EXPECT_EQ(object<lua_LabelBMFont>("bm")->getLetter(2)->isVisible(), true);
    EXPECT_EQ(object<lua_LabelAtlas>("atlas")->getQuadsToDraw(), 1u);
}

TEST_F(LabelScriptTest, KeysStringCellsFollowTheKeyString) {
    // A strip of twelve cells of 8 pixels, 96 wide, with one cell for each character of the key
    // string.
    std::vector<std::uint32_t> row(12 * 8, 0xFFFFFFFF);
    setGlobal("strip", writeStrip("keys.png", row, 8));
    run(R"(keys = LabelAtlasKeysString("+x5", strip, 8, 8, "0123456789+-"))");
    auto* label = object<lua_LabelAtlasKeysString>("keys");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getKeysIndex('+'), 10u);
    // A character missing from the key string falls back to cell 0, so 'x' is drawn with the
    // picture of '0'.
    EXPECT_EQ(label->getKeysIndex('x'), 0u);
    const engine::V3F_C4B_T2F_Quad* q = label->getTextureAtlas()->getQuads();
    const float cell = 8.f / 96.f;
    EXPECT_FLOAT_EQ(q[0].tl.texCoords.u, 10 * cell); // '+': cell 10
    EXPECT_FLOAT_EQ(q[1].tl.texCoords.u, 0);         // 'x': cell 0
    // '5' is the sixth key, so its cell runs from 40/96 to 48/96 of the texture's width.
    EXPECT_FLOAT_EQ(q[2].tl.texCoords.u, 5 * cell);
    EXPECT_FLOAT_EQ(q[2].br.texCoords.u, 6 * cell);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q[i].tl.colors, (engine::Color4B{})) << "colours are the atlas node's, at drawing";
    // Without a key string the label stays uninitialised.
    run(R"(none = LabelAtlasKeysString("1", strip, 8, 8))");
    EXPECT_EQ(object<lua_LabelAtlasKeysString>("none")->getTextureAtlas(), nullptr);
    // A width that is not a number raises a script error instead of making a label.
    EXPECT_NE(luaL_dostring(L, R"(LabelAtlasKeysString("1", strip, "wide", 8, "01"))"), 0);
}

TEST_F(LabelScriptTest, AutoSpliteMeasuresGlyphsOnTheTopRow) {
    // Separator (red) at columns 0, 10 and 30 of 100.
    std::vector<std::uint32_t> row(100, 0x00FF00FF);
    // A red pixel in the top row marks the start of a glyph's cell. The label measures that row
    // alone; the rows below are white.
    for (int x : {0, 10, 30})
        row[size_t(x)] = 0xFF0000FF;
    setGlobal("strip", writeStrip("split.png", row, 6));
    run(R"(split = LabelAtlasAutoSplite("ab", strip, "abcd"))");
    auto* label = object<lua_LabelAtlasAutoSplite>("split");
    ASSERT_NE(label, nullptr);
    using Range = lua_LabelAtlasAutoSplite::Range;
    // A range starts two columns after its separator and ends one before the next: 0 and 10 give 2
    // to 9, 10 and 30 give 12 to 29. The last range runs to the image's final column, 99.
    EXPECT_EQ(label->getRanges(), (std::vector<Range>{{2, 9}, {12, 29}, {32, 99}}));
    // A glyph's width is its range's end minus its start: 9 - 2 = 7 for 'a' and 29 - 12 = 17 for
    // 'b'. So 'b' starts at 7 and the content is 7 + 17 = 24 wide.
    EXPECT_EQ(label->getOffsets(), (std::vector<std::int32_t>{0, 7}));
    EXPECT_EQ(label->getContentSize(), Size(24, 6));
    EXPECT_EQ(label->getQuadsToDraw(), 2u);
    const engine::V3F_C4B_T2F_Quad* q = label->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(q[1].bl.vertices.x, 7);
    EXPECT_FLOAT_EQ(q[1].br.vertices.x, 24);
    // 'b' starts at column 12 of 100.
    EXPECT_FLOAT_EQ(q[1].tl.texCoords.u, 0.12f);
    EXPECT_FLOAT_EQ(q[1].bl.texCoords.v, 1);
    // 'd' has no measured glyph: it adds no width, and the quads end there:
    // only the quads measured are drawn.
    run(R"(split:setString("cdab"))");
    // 'c' is 99 - 32 = 67 wide and 'd' adds nothing, so 'a' also starts at 67 and 'b' at 67 + 7 =
    // 74. All four characters have offsets, although just the quad before 'd' is drawn.
    EXPECT_EQ(label->getOffsets(), (std::vector<std::int32_t>{0, 67, 67, 74}));
    EXPECT_EQ(label->getQuadsToDraw(), 1u);
    // Opacity is kept in one byte, so 300 wraps to 300 - 256 = 44.
    run(R"(split:setOpacity(300) o = split:getOpacity())");
    EXPECT_EQ(global("o"), "44");
    run(R"(none = LabelAtlasAutoSplite("ab", strip, ""))");
    EXPECT_EQ(object<lua_LabelAtlasAutoSplite>("none")->getTextureAtlas(), nullptr);
}

TEST_F(LabelScriptTest, NumberCountActionShowsEachNewIntegerOnce) {
    struct Case {
        int from, to;
        std::vector<std::string> shown;
    };
    // The first step starts the clock; eight more of 1/8 s make one second.
    const Case cases[] = {
        {0, 100, {"0", "12", "25", "37", "50", "62", "75", "87", "100"}},
        {10, 3, {"10", "9", "8", "7", "6", "5", "4", "3"}},
        {5, 5, {"5"}},
    };
    for (const Case& c : cases) {
        // Records each text instead of laying it out, so a repeated setString would show up as an
        // extra entry.
        struct Recorder : engine::CharMapLabel {
            std::vector<std::string> shown;
            void setString(const std::string& text) override { shown.push_back(text); }
        };
        auto* target = new Recorder();
        target->autorelease();
        lua_LabelNumberCountAction* action = lua_LabelNumberCountAction::create(1, c.from, c.to);
        // The action is stepped by hand without an action manager, which keeps the times exact:
        // eighths have no rounding error in a float.
        action->startWithTarget(target);
        for (int i = 0; i < 9; ++i)
            action->step(0.125f);
        EXPECT_TRUE(action->isDone());
        EXPECT_EQ(target->shown, c.shown) << c.from << " to " << c.to;
        EXPECT_EQ(action->getLastShown(), c.to);
    }
    // A plain node is not a label. Starting on it is reported through the assertion hook, and the
    // test carries on from there.
    auto* notALabel = engine::Node::create();
    lua_LabelNumberCountAction::create(1, 0, 1)->startWithTarget(notALabel);
    EXPECT_EQ(m_reports, (std::vector<std::string>{"LabelProtocol only!"}));
}

TEST_F(LabelScriptTest, NumberCountActionFromScriptsIsAutoreleased) {
    // create is called on an existing action but returns a new one. Reversing swaps the two ends
    // and keeps the duration.
    run(R"(
        count = LabelNumberCountAction()
        made = count:create(2, 1, 9)
        back = made:reverse()
    )");
    auto* back = object<lua_LabelNumberCountAction>("back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getFrom(), 9);
    EXPECT_EQ(back->getTo(), 1);
    EXPECT_EQ(back->getDuration(), 2);
    // The script constructor's object goes with the pool like the others.
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    // The Lua globals still exist, but their records are emptied when the objects are destroyed,
    // so object() returns null.
    EXPECT_EQ(object<lua_LabelNumberCountAction>("count"), nullptr);
    EXPECT_EQ(object<lua_LabelNumberCountAction>("back"), nullptr);
}

TEST_F(LabelScriptTest, BMFontLineFeedsFromScripts) {
    setGlobal("fnt", m_fnt);
    // The escapes pass through C++ and then Lua. The first text reaches the label as a real CR LF,
    // which counts as one break; the second as a backslash and an "n", which the label turns into
    // a line feed. A backslash before another letter is left alone. An empty font name leaves the
    // label without a configuration.
    run("crlf = LabelBMFont('12\\r\\n34', fnt)\n"
        "escaped = LabelBMFont('12\\\\n34', fnt)\n"
        "one = LabelBMFont('12\\\\x34', fnt)\n"
        "empty = LabelBMFont('12', '')\n");
    EXPECT_EQ(object<lua_LabelBMFont>("crlf")->getLineCount(), 2u);
    EXPECT_EQ(object<lua_LabelBMFont>("escaped")->getLineCount(), 2u);
    EXPECT_EQ(object<lua_LabelBMFont>("escaped")->getString(), "12\n34");
    EXPECT_EQ(object<lua_LabelBMFont>("one")->getLineCount(), 1u);
    EXPECT_EQ(object<lua_LabelBMFont>("empty")->getConfiguration(), nullptr);
    // Replaced text is not searched again; otherwise a replacement that contains the searched text
    // would never come to an end.
    EXPECT_EQ(lua_LabelBMFont::searchAndReplace("aaa", "a", "aa"), "aaaaaa");
    // Numbers are cut to integers and then to a byte: 257 becomes 1, 1.9 becomes 1 and 300 becomes
    // 44.
    run("crlf:setOpacity(257) crlf:setColor(1.9, 300, 7)");
    EXPECT_EQ(object<lua_LabelBMFont>("crlf")->getOpacity(), 1);
    EXPECT_EQ(object<lua_LabelBMFont>("crlf")->getColor(), (Color3B{1, 44, 7}));
    EXPECT_NE(luaL_dostring(L, "crlf:setOpacity('a lot')"), 0);
}

TEST_F(LabelScriptTest, LabelTTFInitialisationForms) {
    // The number of arguments decides what happens. With one, the text changes and the font size
    // of 20 stays; with two, nothing changes. The form with dimensions cuts 80.7 and 40.2 to 80
    // and 40. The red set at the start survives all of them.
    run(R"(
        ttf = LabelTTF("one", "Helvetica", 20)
        ttf:setColor(255, 0, 0)
        ttf:initWithString("two", "Helvetica")
        a = ttf:getString()
        ttf:initWithString("three")
        b = ttf:getString() .. " " .. ttf:getFontSize()
        ttf:initWithDimensionsString("four", 80.7, 40.2)
        r, g = ttf:getColor()
    )");
    EXPECT_EQ(global("a"), "one"); // two arguments change nothing
    EXPECT_EQ(global("b"), "three 20");
    EXPECT_EQ(global("r"), "255");
    EXPECT_EQ(object<lua_LabelTTF>("ttf")->getDimensions(), Size(80, 40));
    EXPECT_EQ(object<lua_LabelTTF>("ttf")->getContentSize(), Size(80, 40));
}

TEST_F(LabelScriptTest, LabelEffectArgumentForms) {
    run(R"(
        l = Label()
        l:setFontName("Helvetica")
        l:setString("fx")
        l:enableShadow(1, 2, 3, 4, 5)
    )");
    auto* label = object<lua_Label>("l");
    ASSERT_NE(label, nullptr);
    // Five arguments are reported as an error, but the shadow is still switched on with its
    // defaults: black, offset (2, -2).
    EXPECT_EQ(m_reports, (std::vector<std::string>{"enableShadow Error!"}));
    EXPECT_EQ(label->getLabelEffectType(), engine::LabelEffect::Shadow);
    EXPECT_EQ(label->getShadowColor(), (Color3B{0, 0, 0}));
    EXPECT_EQ(label->getShadowOffset(), Size(2, -2));
    // The full form is four colour values, the offset and the blur radius, which is cut from 2.7
    // to 2.
    run("l:enableShadow(10, 20, 30, 255, 4, -5, 2.7)");
    EXPECT_EQ(label->getShadowOffset(), Size(4, -5));
    EXPECT_EQ(label->getShadowBlurRadius(), 2);
    // While the shadow is on, the effect colour goes to the shadow.
    run("l:setEffectColor(200, 100, 50, 51)");
    EXPECT_EQ(label->getShadowColor(), (Color3B{200, 100, 50}));
    // The fourth value becomes the shadow's opacity as a fraction, 51 / 255 = 0.2, and the label's
    // own effect colour stays white.
    EXPECT_FLOAT_EQ(label->getShadowOpacity(), 0.2f);
    EXPECT_EQ(label->getEffectColor(), (engine::Color4B{255, 255, 255, 255}));
    EXPECT_TRUE(label->isContentDirty());
    // setEffectColor with three values is only reported, with the label's GUID in the message, and
    // the effect colour read afterwards is still white.
    run("l:enableOutline(0, 0, 255, 255, 3) l:setEffectColor(1, 2, 3)");
    EXPECT_EQ(label->getLabelEffectType(), engine::LabelEffect::Outline);
    EXPECT_EQ(label->getOutlineSize(), 3);
    EXPECT_EQ(label->getEffectColor(), (engine::Color4B{255, 255, 255, 255}));
    EXPECT_EQ(m_reports.back(), "setEffectColor Error!   GUID : " + label->getGUID());
    run("l:enableGlow(1, 2) l:disableEffect() l:enableOutline()");
    // Two of the three calls are wrong and report in order, so the glow's message is next to last.
    // disableEffect adds no message between them.
    EXPECT_EQ(m_reports[m_reports.size() - 2], "enableGlow Error!");
    EXPECT_EQ(m_reports.back(), "enableOutline Error!");
    EXPECT_EQ(label->getEffectColor(), (engine::Color4B{0, 0, 0, 255}));
    run("l:setColor(10, 20, 30)");
    EXPECT_EQ(label->getColor(), (Color3B{10, 20, 30})); // a system-font label: the node colour
    // Dimensions are cut to whole numbers as well, and setting the horizontal alignment leaves the
    // vertical one at the top.
    run("l:setDimensions(100.9, 30) w, h = l:getDimensions() l:setHorizontalAlignment(2) a = "
        "l:getHorizontalAlignment()");
    EXPECT_EQ(global("w"), "100");
    EXPECT_EQ(global("a"), "2");
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::Top);
}

TEST_F(LabelScriptTest, LabelCopyTakesFontTextAndEffect) {
    // A real font file is needed here, as a family name would make a system-font label.
    setGlobal("ttf", engine::test::testTtf());
    run(R"(
        l = Label()
        l:setFontName(ttf)
        l:setFontSize(16)
        l:setString("copied")
        l:setColor(10, 20, 30)
        l:enableShadow(0, 0, 0, 128, 3, -3)
        c = l:copy()
    )");
    auto* copy = object<lua_Label>("c");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLabelType(), engine::LabelType::TTF);
    EXPECT_EQ(copy->getString(), "copied");
    EXPECT_EQ(copy->getFontSize(), 16);
    EXPECT_EQ(copy->getLabelEffectType(), engine::LabelEffect::Shadow);
    EXPECT_EQ(copy->getShadowOffset(), Size(3, -3));
    // On a TTF label setColor sets the text colour, with full alpha added, unlike the system-font
    // label above, where it colours the node.
    EXPECT_EQ(copy->getTextColor(), (engine::Color4B{10, 20, 30, 255}));
    // The copy comes with a reference that belongs to the caller, so the test gives it up itself.
    copy->release();
}

} // namespace

namespace {

TEST_F(LabelScriptTest, TTFAndBMFontLabelsRegisterTouchesOnEnteringLabelDoesNot) {
    setGlobal("fnt", m_fnt);
    run(R"(
        ttf = LabelTTF("tap", "Helvetica", 20)
        ttf:setLuaTouchName("ttfTouch")
        bm = LabelBMFont("12", fnt)
        bm:setLuaTouchName("bmTouch")
        plain = LabelBMFont("34", fnt)
        label = Label()
        label:setLuaTouchName("labelTouch")
    )");
    auto* ttf = object<lua_LabelTTF>("ttf");
    auto* bm = object<lua_LabelBMFont>("bm");
    auto* plain = object<lua_LabelBMFont>("plain");
    auto* label = object<lua_Label>("label");
    // The labels are in no scene, so each is entered by hand and left again at the end. The casts
    // give the list a single element type.
    for (engine::Node* n : {static_cast<engine::Node*>(ttf), static_cast<engine::Node*>(bm),
                            static_cast<engine::Node*>(plain), static_cast<engine::Node*>(label)})
        n->onEnter();
    EXPECT_NE(dispatcher()->findHandler(ttf), nullptr);
    EXPECT_NE(dispatcher()->findHandler(bm), nullptr);
    EXPECT_EQ(dispatcher()->findHandler(plain), nullptr); // no touch name, no function
    // A touch name alone is not enough: Label has one here and still does not register.
    EXPECT_EQ(dispatcher()->findHandler(label), nullptr);
    ttf->onExit();
    bm->onExit();
    // Leaving must take the handlers off again, or the dispatcher would keep touch targets that
    // are no longer on stage.
    EXPECT_EQ(dispatcher()->findHandler(ttf), nullptr);
    EXPECT_EQ(dispatcher()->findHandler(bm), nullptr);
    plain->onExit();
    label->onExit();
}

} // namespace
