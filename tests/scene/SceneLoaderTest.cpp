/*
 * Checks how scene files turn into node trees, from the build order and the reading of settings to
 * Lua binding, completion callbacks, damaged or packed files and the frame-sliced queue. A parser
 * registered for Rec elements adds each name to g_built, so a test writes a file, loads it at once
 * or over counted frames, and compares the recorded order. The parser can also move the fixture's
 * manual clock, which tests the time budget of a build slice without waiting. The last two tests
 * call the path and value conversions directly and need neither Lua nor files.
 */
#include "SceneLoaderFixture.h"

#include "src/core/resource/LzmaContainer.h"
#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"
#include "src/scene/qelDwqLoaderSequence.h"

#include <algorithm>

namespace {

// Records the order in which elements are built; builds plain nodes
// named by their "Name" setting.
std::vector<std::string> g_built;

class RecordingParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override {
        // Recorded on entry, so an element that is filtered out or never reached leaves no trace
        // in the list.
        g_built.push_back(settings.text("Name"));
        auto* node = new lua_Sprite();
        node->autorelease();
        node->init();
        initNormalNodeSetting(node, element, parent, loader, settings);
        // The clock moves, in seconds, after the node is set up, so the time counts as spent on
        // this element.
        if (settings.has("Advance")) clock->advance(settings.number("Advance"));
        return node;
    }
    // Static because the loader calls the parser without knowing the fixture. It is set again for
    // each test, as the clock is a member of that test's fixture.
    static inline engine::ManualClock* clock = nullptr;
};

class SceneLoaderTest : public SceneLoaderFixture {
protected:
    SceneLoaderTest() {
        // The list is shared by the whole file, so names from the test before must be dropped.
        g_built.clear();
        RecordingParser::clock = &clock;
        ZRNLevelLoader::addXmlParse(new RecordingParser("Rec"));
    }
    static SceneElement rec(const std::string& name) {
        SceneElement element("Rec");
        element.set("Name", name);
        return element;
    }
};

TEST_F(SceneLoaderTest, SiblingsBuildInReverseOrderAndLevelByLevel) {
    SceneFile file;
    // The top level is built first, last sibling to first: C, B, A. Their children follow in the
    // order of the parents just built: c, b, a. Going down each branch at once would give C, c, B,
    // b, A, a instead.
    file.add(rec("A").add(rec("a"))).add(rec("B").add(rec("b"))).add(rec("C").add(rec("c")));
    write("order.dwq", file);
    loadNow("order.dwq", makeParent());
    EXPECT_EQ(g_built, (std::vector<std::string>{"C", "B", "A", "c", "b", "a"}));
}

TEST_F(SceneLoaderTest, ClassNameComesFromANonEmptyCustomClass) {
    // A filled custom class wins over the element name, and an empty one falls back to it. The
    // unregistered element builds nothing and takes its child with it, which leaves plain and
    // custom, in reverse file order.
    SceneElement custom("Anything");
    custom.customClass = "Rec";
    custom.set("Name", "custom");
    SceneElement empty("Rec");
    empty.customClass = "";
    empty.set("Name", "plain").set("CustomClass", "");
    SceneElement unknown("Unregistered");
    unknown.set("Name", "unknown").add(rec("below-unknown"));
    write("classes.dwq", SceneFile().add(custom).add(empty).add(unknown));
    loadNow("classes.dwq", makeParent());
    EXPECT_EQ(g_built, (std::vector<std::string>{"plain", "custom"}));
}

TEST_F(SceneLoaderTest, CommonSettingsFollowTheValueSyntax) {
    SceneElement element("Rec");
    // Several values test a rule: "-7xyz" is read up to the first character that is no digit,
    // giving -7; k1 appears twice and the later value stays; the empty callback object name gives
    // way to the one in the file's info, g_handler.
    element.set("Name", "n")
        .set("anchorPoint", "{0.25,0.75}")
        .set("position", "{10,20}")
        .set("contentSize", "{30,40}")
        .set("visible", "TRUE")
        .set("rotation", "12.5")
        .set("tag", "-7xyz")
        .set("GUID", "guid-1")
        .set("skewX", "3")
        .set("zOrder", "4")
        .set("stringTag", "st")
        .set("strCallbackLuaObjectName", "")
        .set("strLuaTouchName", "onTap")
        .property("k1", "v1")
        .property("k1", "v2")
        .property("k2", "v3");
    SceneFile file;
    file.setInfo("strCallbackLuaObjectName", "g_handler").add(element);
    write("settings.dwq", file);
    engine::Node* parent = makeParent();
    loadNow("settings.dwq", parent);
    ASSERT_EQ(builtChildren(parent).size(), 1u);
    engine::Node* node = builtChildren(parent)[0];
    EXPECT_EQ(node->getAnchorPoint(), engine::Point(0.25f, 0.75f));
    EXPECT_EQ(node->getPosition(), engine::Point(10, 20));
    EXPECT_EQ(node->getContentSize(), engine::Size(30, 40));
    EXPECT_FALSE(node->isVisible()); // "TRUE" is not a true text
    EXPECT_FLOAT_EQ(node->getRotation(), 12.5f);
    EXPECT_EQ(node->getTag(), -7);
    EXPECT_EQ(node->getGUID(), "guid-1");
    EXPECT_EQ(node->getScaleX(), 0.0f); // absent scales give 0
    EXPECT_EQ(node->getScaleY(), 0.0f);
    EXPECT_EQ(node->getSkewX(), 3.0f);
    EXPECT_EQ(node->getZOrder(), 4);
    EXPECT_EQ(node->getStringTag(), "st");
    EXPECT_EQ(node->getCallbackLuaObjectName(), "g_handler");
    EXPECT_EQ(node->getLuaTouchName(), "onTap");
    EXPECT_EQ(node->getCustomProperty("k1"), "v2");
    EXPECT_EQ(node->getCustomProperty("k2"), "v3");
    // The first node made the module manager, which knows the named node.
    auto* manager = dynamic_cast<ModuleManager*>(node->getModuleManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->get("n"), node);
    EXPECT_EQ(manager->getParent(), parent);
}

TEST_F(SceneLoaderTest, AlignmentToTheParent) {
    // An empty mode leaves its axis at the given position. Right edge: 100 - 20 * 0.5 - 10 = 80.
    // Centre, on x: (100 - 20) / 2 = 40, plus the anchor part 10 and the offset -4, gives 46,
    // although the scale is 2. Top edge with scale 2: the height is 20 and the part below the
    // anchor 10, so 100 - 10 - 4 = 86. Bottom edge: 3 + 5 * 2 = 13.
    struct Case {
        const char* horizontal;
        const char* vertical;
        engine::Point scale;
        engine::Point expected;
    };
    // Parent 100 x 100; node 20 x 10, anchor (0.5, 0.5), placed at (1, 2).
    const Case cases[] = {
        {"3", "", {1, 1}, {80, 2}},                    // right edge, PadRight 10
        {"1", "", {2, 1}, {25, 2}},                    // PadLeft 5 + 10 * 2
        {"2", "2", {2, 2}, {40 + 10 - 4, 45 + 5 - 3}}, // centres: unscaled sizes, anchor, offsets
        {"", "1", {1, 2}, {1, 100 - (20 - 10) - 4}},   // top edge, PadTop 4
        {"", "3", {1, 2}, {1, 3 + 10}},                // PadBottom 3 + 5 * 2
        {"4", "0", {1, 1}, {1, 2}},                    // modes outside 1 to 3 change nothing
    };
    for (const Case& c : cases) {
        SceneElement element("Rec");
        // All pads and offsets are set in every case and have different values, so a mode that
        // reads the wrong one gives a wrong position.
        element.set("Name", "n")
            .set("anchorPoint", "{0.5,0.5}")
            .set("position", "{1,2}")
            .set("contentSize", "{20,10}")
            .set("scaleX", std::to_string(c.scale.x))
            .set("scaleY", std::to_string(c.scale.y))
            .set("Horizontal", c.horizontal)
            .set("Vertical", c.vertical)
            .set("PadRight", "10")
            .set("PadLeft", "5")
            .set("PadTop", "4")
            .set("PadBottom", "3")
            .set("OffsetX", "-4")
            .set("OffsetY", "-3");
        // Each pass writes the same name again, so the loader has to read the new content rather
        // than reuse the previous one.
        write("align.dwq", SceneFile().add(element));
        engine::Node* parent = makeParent();
        loadNow("align.dwq", parent);
        ASSERT_EQ(builtChildren(parent).size(), 1u);
        EXPECT_EQ(builtChildren(parent)[0]->getPosition(), c.expected) << c.horizontal << "/" << c.vertical;
    }
}

TEST_F(SceneLoaderTest, LanguageListFiltersAnElementAndItsChildren) {
    struct Case {
        const char* language; // null: no "getSettingLangString"
        bool built;
    };
    // The list on the element is "en,,zh". zh is in it and fr is not; without the script function
    // nothing is filtered, and an empty language passes too.
    const Case cases[] = {{"zh", true}, {"fr", false}, {nullptr, true}, {"", true}};
    for (const Case& c : cases) {
        g_built.clear();
        if (c.language)
            run(std::string("function getSettingLangString() return '") + c.language + "' end");
        else
            run("getSettingLangString = nil");
        SceneElement element = rec("bound");
        element.set("LangBind", "en,,zh").add(rec("child"));
        write("lang.dwq", SceneFile().add(element).add(rec("free")));
        // The loader calls a script function to learn the language; the equal stack height shows
        // that it takes the result off again.
        const int top = lua_gettop(L);
        loadNow("lang.dwq", makeParent());
        EXPECT_EQ(lua_gettop(L), top);
        // "free" comes last in the file and is therefore built first. "child" is one level down,
        // so it follows "bound", or is missing together with it.
        const std::vector<std::string> expected =
            c.built ? std::vector<std::string>{"free", "bound", "child"} : std::vector<std::string>{"free"};
        EXPECT_EQ(g_built, expected) << (c.language ? c.language : "(none)");
    }
}

TEST_F(SceneLoaderTest, ChildOfAParallaxNodeGetsItsRatioAndOffset) {
    SceneElement child = rec("child");
    child.set("ParallaxRatioX", "0.5").set("ParallaxRatioY", "1").set("position", "{40,8}");
    // This element goes to the parser that the fixture registered for the game, not to the
    // recording one, so only the child appears in g_built.
    SceneElement parallax("ParallaxNode");
    parallax.add(child);
    write("parallax.dwq", SceneFile().add(parallax));
    engine::Node* parent = makeParent();
    loadNow("parallax.dwq", parent);
    ASSERT_EQ(builtChildren(parent).size(), 1u);
    auto* node = dynamic_cast<engine::ParallaxNode*>(builtChildren(parent)[0]);
    ASSERT_NE(node, nullptr);
    engine::Node* built = nullptr;
    // A module manager may sit beside the child here as well, so it is skipped by type.
    for (engine::Node* c : node->getChildren())
        if (!dynamic_cast<ModuleManager*>(c)) built = c;
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getParallaxRatio(), engine::Point(0.5f, 1.0f));
}

TEST_F(SceneLoaderTest, NamedNodesBindIntoTheTableOrAsGlobals) {
    SceneElement first = rec("first");
    // Both files use the same Lua name. Only the second node has tag 2, so the tag tells which of
    // them is bound.
    first.set("luaName", "g_node");
    write("one.dwq", SceneFile().add(first));
    SceneElement second = rec("second");
    second.set("luaName", "g_node").set("tag", "2");
    write("two.dwq", SceneFile().add(second));

    // A table (after a callback object, name and argument, as the entry
    // reads them by type): the later file's node replaces the earlier one.
    run("bound = {} handler = {} function handler:cb() end"
        " loadLevelFile({'one.dwq'}, nil, handler, 'cb', {}, bound)"
        " loadLevelFile('two.dwq', nil, 'done', 'bound')"); // a global table by name
    // The node must be in the table alone: the global of the same name is still nil.
    run("tagInTable = bound.g_node and bound.g_node:getTag()");
    EXPECT_EQ(global("tagInTable"), "2");
    EXPECT_EQ(global("g_node"), "nil");

    // A name whose global does not exist: globals.
    run("loadLevelFile('one.dwq', nil, nil, nil, nil, 'noSuchTable') tagInGlobal = g_node and "
        "g_node:getTag()");
    EXPECT_NE(global("tagInGlobal"), "nil");

    // Without a table the system's own globals are refused: the debug
    // table and a registered class (its metatable in the registry) stay.
    SceneElement debug = rec("debug");
    debug.set("luaName", "KDebug");
    SceneElement cls = rec("cls");
    cls.set("luaName", "SceneTestClass");
    write("system.dwq", SceneFile().add(debug).add(cls));
    // The field kept marks the original tables. A node written over either global would not carry
    // it.
    run("debug.getregistry().SceneTestClass = {} KDebug = {kept = true} SceneTestClass = {kept = true}"
        " loadLevelFile('system.dwq', nil, nil, nil, nil, 'noSuchTable')");
    // The results are turned into text because the global helper would return only "boolean" for
    // them.
    run("debugKept = tostring(type(KDebug) == 'table' and KDebug.kept)"
        " classKept = tostring(type(SceneTestClass) == 'table' and SceneTestClass.kept)");
    EXPECT_EQ(global("debugKept"), "true");
    EXPECT_EQ(global("classKept"), "true");

    // A global table that refuses new keys: the failure stays in its call.
    run("setmetatable(_G, {__newindex = function(t, k) error('strict: ' .. k) end})");
    run("loadLevelFile('two.dwq')");
    // The metatable must come off before a later chunk in this state can set a new global.
    run("setmetatable(_G, nil)");
}

TEST_F(SceneLoaderTest, CompletionCallbackForms) {
    write("a.dwq", SceneFile().add(rec("a")));
    write("b.dwq", SceneFile().add(rec("b")));
    run("calls = 0 function done(arg) calls = calls + 1 lastArg = arg built = #builtNames end");
    // The callback takes the length of this table, so it has to exist before the first load
    // completes.
    run("builtNames = {}");
    // Two files, one call, after both.
    run("loadLevelFile({'a.dwq', 'b.dwq'}, nil, 'done')");
    EXPECT_EQ(global("calls"), "1");
    EXPECT_EQ(g_built.size(), 2u);
    // A table argument is passed; a number argument stops the call.
    run("loadLevelFile('a.dwq', nil, 'done', {7}) argValue = lastArg[1]");
    EXPECT_EQ(global("argValue"), "7");
    EXPECT_EQ(global("calls"), "2");
    // A number where the argument goes is no argument: the call has none.
    run("loadLevelFile('a.dwq', nil, 'done', 5) argIsNil = tostring(lastArg == nil)");
    EXPECT_EQ(global("calls"), "3");
    EXPECT_EQ(global("argIsNil"), "true");
    // An object: its method gets the object and the argument.
    run("handler = {n = 0} function handler:onDone(arg) self.n = self.n + 1 self.arg = arg end"
        " loadLevelFile('a.dwq', nil, handler, 'onDone', {8})");
    // The method call passes the object as self, so the count and the argument both end up in the
    // handler's own fields.
    run("handlerN = handler.n handlerArg = handler.arg[1]");
    EXPECT_EQ(global("handlerN"), "1");
    EXPECT_EQ(global("handlerArg"), "8");
    // A missing field and a missing global: nothing, the stack as it was.
    const int top = lua_gettop(L);
    run("loadLevelFile('a.dwq', nil, handler, 'noSuchField') loadLevelFile('a.dwq', nil, 'noSuchGlobal')");
    EXPECT_EQ(lua_gettop(L), top);
    // Neither a string nor a table: nothing at all.
    g_built.clear();
    run("loadLevelFile(42, nil, 'done')");
    EXPECT_TRUE(g_built.empty());
    // Still 3: the callback ran once for the pair of files, once with {7} and once with 5. The
    // handler calls and the missing names do not count here.
    EXPECT_EQ(global("calls"), "3");
}

TEST_F(SceneLoaderTest, ACallbackArgumentOfAnotherTypeStopsTheCompletion) {
    write("a.dwq", SceneFile().add(rec("a")));
    run("calls = 0 function done() calls = calls + 1 end");
    for (const char* value : {"5", "'text'", "{}"}) {
        run(std::string("argument = ") + value);
        lua_getglobal(L, "argument");
        // Built by hand because the script entry already drops a number in this place; this way
        // the sequence itself meets each type. The reference is taken while the value is still on
        // the stack, and the sequence then owns it.
        auto argument = std::make_unique<qelScriptRef>();
        argument->set(L, -1);
        lua_pop(L, 1);
        qelDwqLoaderSequence* sequence = qelDwqLoaderSequence::create();
        sequence->initWithData({"a.dwq"}, nullptr, nullptr, "done", std::move(argument), nullptr, false);
        // One update finishes the request for all three values, including the two whose callback
        // is held back.
        EXPECT_TRUE(sequence->upDate(L));
    }
    EXPECT_EQ(global("calls"), "1"); // only the table
}

TEST_F(SceneLoaderTest, FileProblemsBuildNothingAndTheRequestCompletes) {
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    // A complete Rec element comes before the damage here and in the next file. Building while
    // reading would record "x"; the empty list shows that the whole text must parse first.
    writeText("deep.dwq", "<Scene><SpriteItems><Rec><Name>x</Name></Rec></SpriteItems>" + deep);
    writeText("broken.dwq", "<Scene><SpriteItems><Rec><Name>x</Name></Rec></SpriteItems");
    // A container whose stream is damaged after its header.
    const std::string xml = vek2::fixture::sceneXml(SceneFile().add(rec("x")));
    ASSERT_TRUE(lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(),
                                             (dir / "junk.dwq").string().c_str()));
    std::string packed;
    ASSERT_TRUE(engine::FileUtils::sharedFileUtils()->readFile((dir / "junk.dwq").string(), packed));
    // The header stays intact, so the file is still taken for a container and fails only when
    // unpacked. XOR with a value other than zero changes every byte it touches.
    for (std::size_t i = kLzmaContainerHeaderSize; i < packed.size(); ++i)
        packed[i] = static_cast<char>(packed[i] ^ 0x5A);
    writeText("junk.dwq", packed);
    run("calls = 0 function done() calls = calls + 1 end");
    // Four files fail in four ways, yet the request goes through all of them and calls back once.
    run("loadLevelFile({'missing.dwq', 'deep.dwq', 'broken.dwq', 'junk.dwq'}, nil, 'done')");
    EXPECT_TRUE(g_built.empty());
    EXPECT_EQ(global("calls"), "1");
    // The message is counted rather than the whole list compared, since the other bad files may
    // report checks of their own.
    EXPECT_EQ(std::count(failedChecks.begin(), failedChecks.end(), "uncompress scene file failed: junk.dwq"),
              1);
}

TEST_F(SceneLoaderTest, CompressedFileBuildsAsThePlainOne) {
    // Packed and plain files share the .dwq ending, so the loader has to tell them apart by
    // content.
    const std::string xml = vek2::fixture::sceneXml(SceneFile().add(rec("packed")));
    ASSERT_TRUE(lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(),
                                             (dir / "packed.dwq").string().c_str()));
    loadNow("packed.dwq", makeParent());
    EXPECT_EQ(g_built, (std::vector<std::string>{"packed"}));
}

TEST_F(SceneLoaderTest, FrameSlicedRequestsRunOneAfterAnother) {
    write("first.dwq", SceneFile().add(rec("first")));
    write("second.dwq", SceneFile().add(rec("second")));
    run("order = '' function firstDone() order = order .. 'F' end function secondDone() order = order .. 'S' "
        "end");
    run("loadLevelFileAsync('first.dwq', nil, 'firstDone') loadLevelFileAsync('second.dwq', nil, "
        "'secondDone')");
    // The asynchronous call only queues; no work is done before the first frame.
    EXPECT_TRUE(g_built.empty());
    // Steps 1, 2, 4, 5, 3 of the first file, then its build slice.
    for (int frame = 0; frame < 5; ++frame)
        runFrame();
    EXPECT_TRUE(g_built.empty());
    runFrame();
    EXPECT_EQ(g_built, (std::vector<std::string>{"first"}));
    // The callback runs in the same frame that builds the last element, here the sixth.
    EXPECT_EQ(global("order"), "F");
    // The second file needs its own five frames of preparation, which shows that its steps did not
    // start while the first was still in progress.
    for (int frame = 0; frame < 5; ++frame)
        runFrame();
    EXPECT_EQ(g_built.size(), 1u);
    runFrame();
    EXPECT_EQ(global("order"), "FS");
    EXPECT_EQ(qelDwqLoader::shared()->size(), 0u);
}

TEST_F(SceneLoaderTest, ABuildSliceEndsAfterTheElementThatCrossesTheBudget) {
    SceneFile file;
    // Only "slow" moves the clock, by 0.1 s. The time is compared after an element is finished, so
    // "slow" is complete when the slice ends and "quick" waits for the next frame.
    file.add(rec("quick")).add(rec("slow").set("Advance", "0.1")).add(rec("late"));
    write("slow.dwq", file);
    run("loadLevelFileAsync('slow.dwq')");
    // Five frames prepare the file and the sixth is the first build slice.
    for (int frame = 0; frame < 6; ++frame)
        runFrame();
    // Built last to first: "late", then "slow" takes 100 ms and is finished.
    EXPECT_EQ(g_built, (std::vector<std::string>{"late", "slow"}));
    runFrame();
    EXPECT_EQ(g_built, (std::vector<std::string>{"late", "slow", "quick"}));
}

TEST_F(SceneLoaderTest, ClosingTheMainStateDropsItsQueuedRequests) {
    write("a.dwq", SceneFile().add(rec("a")));
    run("loadLevelFileAsync('a.dwq', nil, 'done')");
    EXPECT_EQ(qelDwqLoader::shared()->size(), 1u);
    // This only drops the requests that belong to the state; L stays open and is closed by the
    // fixture. No frame runs, so the callback named above is never looked up.
    qelDwqLoader::stateClosing(L);
    EXPECT_EQ(qelDwqLoader::shared()->size(), 0u);
}

TEST_F(SceneLoaderTest, GroupAtTheTopMakesItsChildrenTopLevel) {
    // The group makes no node of its own, so its child is attached straight to the parent. The
    // sheet it names is not in the folder, and the build goes on without it.
    SceneElement group("GroupItem");
    group.add(rec("inside"));
    SceneFile file;
    file.sheet("none.plist").add(group);
    write("group.dwq", file);
    engine::Node* parent = makeParent();
    loadNow("group.dwq", parent);
    ASSERT_EQ(builtChildren(parent).size(), 1u);
    EXPECT_EQ(g_built, (std::vector<std::string>{"inside"}));
}

TEST(ScenePathTest, FixPathCollapsesParentReferences) {
    // Each ".." removes the folder before it: in "ui/x/y/../../b.png" first y goes, then x. With
    // no folder left it stays, so "ui/../../b.png" becomes "../b.png". In "a../b" the dots are
    // part of a folder name and nothing changes.
    const std::pair<const char*, const char*> cases[] = {
        {"ui/a/../b.png", "ui/b.png"},      {"../b.png", "../b.png"}, {"a/../b.png", "b.png"},
        {"ui/x/y/../../b.png", "ui/b.png"}, {"a../b", "a../b"},       {"plain.png", "plain.png"},
        {"ui/../../b.png", "../b.png"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ZRNLevelLoader::fixPath(in), out) << in;
}

TEST(SceneValueTest, ValuesConvertAsTheFormatSays) {
    SceneSettings s;
    // The three channels come from the first three numbers: 256 gives 0 and not 255, -3 gives 0,
    // and 255.9 loses its fraction. The fourth number is not used.
    s.set("c", "{{256,-3},{255.9,9}}");
    // An integer takes a sign and the leading digits and ignores the rest. A value too large for
    // int stops at INT_MAX instead of wrapping.
    s.set("i", "+12abc");
    s.set("big", "99999999999999");
    s.set("t", "true");
    s.set("T", "True");
    s.set("x", "yes");
    EXPECT_EQ(s.colour("c"), (engine::Color3B{0, 0, 255}));
    EXPECT_EQ(s.integer("i"), 12);
    EXPECT_EQ(s.integer("big"), INT_MAX);
    // Reading a setting that is absent is no error: it gives 0, false or the point (0, 0),
    // depending on the type asked for.
    EXPECT_EQ(s.integer("none"), 0);
    EXPECT_TRUE(s.boolean("t"));
    EXPECT_TRUE(s.boolean("T"));
    EXPECT_FALSE(s.boolean("x"));
    EXPECT_FALSE(s.boolean("none"));
    EXPECT_EQ(s.point("none"), engine::Point(0, 0));
}

} // namespace
