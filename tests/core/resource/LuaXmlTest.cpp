/*
 * Drives the xml Lua module from Lua chunks and compares the outcome as strings. Each test gets a
 * fresh Lua state, in which the Lua function show flattens an element table into one line, so a
 * whole tree fits in one comparison. run executes a chunk and hands back its first result or its
 * error, while evalShow passes raw text to xml.eval. The module's table of character codes lives
 * outside the Lua state, so it has to be released separately after each test. The save and load
 * tests go through real files in a temporary folder.
 */
#include "src/core/resource/LuaXml.h"

#include "src/core/resource/LzmaContainer.h"
#include "tests/core/resource/TempDir.h"

#include "engine/base/Assert.h"
#include "tests/support/InterruptedWrites.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace {

// A Lua state of its own with the module opened and a serialiser that
// shows the tree: tag[attr=value,...](child,...).
class LuaXmlTest : public ::testing::Test {
protected:
    // luaL_requiref with 1 as its last argument stores the module in the global xml and also
    // leaves it on the stack, hence the pop. The helper chunk comes last because evalShow refers
    // to that global.
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        luaL_requiref(L, "xml", luaopen_xml, 1);
        lua_pop(L, 1);
        // The keys are sorted because pairs gives no fixed order. For example, a table with [0] =
        // 'a', v = '2' and one text child 'x' shows as a[v=2](x).
        run(R"(
            function show(e)
                if type(e) ~= 'table' then return tostring(e) end
                local keys = {}
                for k, v in pairs(e) do if type(k) == 'string' then keys[#keys + 1] = k .. '=' .. v end end
                table.sort(keys)
                local parts = {}
                for i = 1, #e do parts[i] = show(e[i]) end
                return e[0] .. '[' .. table.concat(keys, ',') .. '](' .. table.concat(parts, ',') .. ')'
            end
            function evalShow(text)
                local r = xml.eval(text)
                if r == nil then return 'nil' end
                return show(r)
            end)");
    }
    // Closing the state does not drop the registered codes, so luaclose_xml follows; without it a
    // code registered in one test would still be there in the next.
    void TearDown() override {
        lua_close(L);
        luaclose_xml();
    }

    // Runs a chunk; answers its first result as a string, or the error.
    std::string run(const std::string& chunk) {
        // Results are counted from this height, and each way out restores it, so calls leave the
        // stack balanced.
        const int top = lua_gettop(L);
        if (luaL_dostring(L, chunk.c_str()) != 0) {
            std::string error = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, top);
            return error;
        }
        // A chunk without a result, or with a boolean, nil or table as its first one, gives an
        // empty string. Tests that want to see such values wrap them in tostring. Numbers pass
        // lua_isstring and come back as text.
        std::string result = lua_gettop(L) > top && lua_isstring(L, top + 1) ? lua_tostring(L, top + 1) : "";
        lua_settop(L, top);
        return result;
    }

    // The text is pushed as a value instead of being pasted into a chunk, so quotes and brackets
    // in it need no escaping. The Lua helper returns a string even for nil, so lua_tostring has
    // something to convert. lua_call is unprotected: a Lua error in here is not turned into a
    // string as in run.
    std::string evalShow(const std::string& text) {
        lua_getglobal(L, "evalShow");
        lua_pushlstring(L, text.data(), text.size());
        lua_call(L, 1, 1);
        std::string result = lua_tostring(L, -1);
        lua_pop(L, 1);
        return result;
    }

    lua_State* L = nullptr;
};

TEST_F(LuaXmlTest, EvalBuildsElementTables) {
    // An element keeps its tag at index 0, its attributes under string keys and its children from
    // index 1. The length operator does not count index 0, so a, x and y make 3.
    EXPECT_EQ(run(R"(
        local r = xml.eval('<cfg v="1">a<x/><y></y></cfg>')
        return r[0] .. '|' .. r.v .. '|' .. r[1] .. '|' .. r[2][0] .. '|' .. r[3][0] .. '|' .. #r)"),
              "cfg|1|a|x|y|3");
}

// name labels a failure, text is the input and tree is the expected result in the notation of
// show.
struct EvalCase {
    const char* name;
    const char* text;
    const char* tree;
};

TEST_F(LuaXmlTest, EvalTable) {
    // The reference case shows that exactly three digits are needed: &#065; becomes A, while &#65;
    // and &#0655; stay as written. The entity case shows a single decoding pass: &amp;lt; becomes
    // &lt; and is not decoded again to a bare bracket.
    const EvalCase cases[] = {
        {"quoted values keep / and >", R"(<a p="x/y>z" q='1>2'/>)", "a[p=x/y>z,q=1>2]()"},
        {"three-digit reference", "<a>&#065;&#65;&#0655;</a>", "a[](A&#65;&#0655;)"},
        {"named entities decode once", "<a t=\"&lt;&amp;lt;&quot;\">&gt;&apos;&amp;amp;</a>",
         "a[t=<&lt;\"](>'&amp;)"},
        {"comments and instructions give no token",
         "<?xml version=\"1.0\"?><!DOCTYPE a><a><!-- note --><b/>\n  <!-- x --></a>", "a[](b[]())"},
        {"white space between tags gives no text", "<a>\n  <b/>\n  <c/>\n</a>", "a[](b[](),c[]())"},
        {"text keeps inner blanks, loses outer ones", "<a>  one  two  </a>", "a[](one  two)"},
        {"text after the root is ignored", "<a>1</a>tail<b/>", "a[](1)"},
        {"cdata is one text", "<a><![CDATA[<x> & y]]></a>", "a[](<x> & y)"},
        {"cdata after text", "<a>t<![CDATA[c]]></a>", "a[](t,c)"},
        {"empty cdata gives nothing", "<a><![CDATA[]]></a>", "a[]()"},
        {"tokens without = are ignored", "<a flag v=\"2\">x</a>", "a[v=2](x)"},
        {"unclosed root is still returned", "<a><b>t", "a[](b[](t))"},
        {"attribute with a cut value", "<a v=\"", "a[v=]()"},
        {"no element", "just text", "nil"},
        {"empty", "", "nil"},
        {"close before any element", "</x><a/>", "a[]()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evalShow(c.text), c.tree) << c.name;
}

TEST_F(LuaXmlTest, ElementsGetTheModuleAsMetatable) {
    // xml.str is replaced before the tree is built, and tostring on the child then calls the
    // replacement. r.encode is not a field of the element, so finding it proves that lookups fall
    // back to the module.
    EXPECT_EQ(run(R"(
        xml.str = function(e) return 'element ' .. e[0] end
        local r = xml.eval('<root><kid/></root>')
        return tostring(r[1]) .. '|' .. tostring(r.encode == xml.encode))"),
              "element kid|true");
}

TEST_F(LuaXmlTest, EncodeEscapesCodesAndHighBytes) {
    EXPECT_EQ(run(R"(return xml.encode('<a & b>'))"), "&lt;a &amp; b&gt;");
    // Here C++ turns the escapes into two raw bytes before Lua sees the chunk. Encoding works byte
    // by byte, not by character: 0xC3 gives 195 and 0xA9 gives 169.
    EXPECT_EQ(run("return xml.encode('\xC3\xA9')"), "&#195;&#169;");
    // select('#', ...) counts results, which tells a call that returns nothing from one that
    // returns nil.
    EXPECT_EQ(run(R"(return tostring(select('#', xml.encode('a', 'b'))))"), "0");
    EXPECT_EQ(run(R"(return tostring(select('#', xml.encode())))"), "0");
}

TEST_F(LuaXmlTest, RegisteredCodesEncodeAndDecode) {
    // In the raw string Lua itself turns \n into a line feed, so the registered code is that
    // single byte.
    EXPECT_EQ(run(R"(xml.registerCode('\n', '&#010;'); return xml.encode('a\nb'))"), "a&#010;b");
    // An unknown entity passes through unchanged. The same input decodes to xE once the code is
    // registered below.
    EXPECT_EQ(run(R"(return xml.eval('<a v="x&euro;"/>').v)"), "x&euro;");
    run(R"(xml.registerCode('E', '&euro;'))");
    EXPECT_EQ(run(R"(return xml.eval('<a v="x&euro;"/>').v)"), "xE");
    // The ampersand has a code from the start, so registering it again raises a Lua error. The
    // error text carries more than this message, hence the search.
    const std::string error = run(R"(xml.registerCode('&', '&and;'))");
    EXPECT_NE(error.find("LuaXml ERROR: code already exists."), std::string::npos) << error;
}

TEST_F(LuaXmlTest, CodeTableSurvivesReopeningUntilReleased) {
    run(R"(xml.registerCode('@', '&at;'))");
    // Opening the module again must not reset the codes, so @ is still encoded afterwards. After
    // luaclose_xml a further opening starts without it.
    luaL_requiref(L, "xml", luaopen_xml, 1);
    lua_pop(L, 1);
    EXPECT_EQ(run(R"(return xml.encode('@'))"), "&at;");
    luaclose_xml();
    luaL_requiref(L, "xml", luaopen_xml, 1);
    lua_pop(L, 1);
    EXPECT_EQ(run(R"(return xml.encode('@'))"), "@");
}

TEST_F(LuaXmlTest, LoadStringCopiesAndEvaluates) {
    EXPECT_EQ(run(R"(return show(xml.loadString('<a><b k="v"/></a>')))"), "a[](b[k=v]())");
    // Text without an element gives no result at all, not a nil.
    EXPECT_EQ(run(R"(return tostring(select('#', xml.loadString('none'))))"), "0");
}

TEST_F(LuaXmlTest, SaveThenLoadGivesTheSameTree) {
    TempDir dir;
    const std::string path = dir.file("saved.xml");
    // Passing the path as a global avoids quoting it inside the chunk.
    lua_pushstring(L, path.c_str());
    lua_setglobal(L, "path");
    run(R"(xml._save('<set v="1"><item>&lt;x&gt;</item></set>', path))");
    const std::vector<unsigned char> bytes = TempDir::read(path);
    ASSERT_GE(bytes.size(), 4u);
    // The saved file starts with the marker of the scrambled form, so the load below has to undo
    // the scrambling as well as parse.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ZRN#");
    EXPECT_EQ(run(R"(return show(xml.load(path)))"), "set[v=1](item[](<x>))");
}

TEST_F(LuaXmlTest, ASaveCutShortLeavesTheOldOrTheNewFile) {
    TempDir dir;
    const std::string path = dir.file("list.xml");
    lua_pushstring(L, path.c_str());
    lua_setglobal(L, "path");
    // The two lists differ in both child count and child name, so the summary 8000old or 9000new
    // identifies each one, and a cut or mixed file matches neither.
    run("old = '<list>' .. string.rep('<old/>', 8000) .. '</list>'");
    run("new = '<list>' .. string.rep('<new/>', 9000) .. '</list>'");
    run("xml._save(old, path)");
    const std::vector<unsigned char> before = TempDir::read(path);
    int step = 0;
    // Each round restores the old list and interrupts the save of the new one a step later than
    // before. The loop ends with the first round whose save is not killed, which is why the new
    // list is expected afterwards.
    for (bool killed = true; killed; ++step) {
        run("xml._save(old, path)");
        killed = interrupted::killedAtStep(step, [&] { run("xml._save(new, path)"); });
        const std::string shown =
            run("local t = xml.load(path) return t and (#t .. t[1][0]) or 'unreadable'");
        EXPECT_TRUE(shown == "8000old" || shown == "9000new") << "killed at step " << step << ": " << shown;
    }
    EXPECT_EQ(run("return #xml.load(path)"), "9000");
    // The last round is the one that completed, so more than three rounds means that at least
    // three saves were really interrupted.
    EXPECT_GT(step, 3);

    // A failed save is a failed check and keeps the old file.
    run("xml._save(old, path)");
    const int answer = interrupted::withFullDisk(4096, [&] {
        bool failed = false;
        // The hook records whether a failed check has a message that begins with the expected
        // text, and the outcome travels out as the return value 1.
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [&failed](const char* message, const char*, const char*, int) {
                failed = failed || std::string(message).find("xml._save can not write") == 0;
                return true;
            });
        run("xml._save(new, path)");
        return failed ? 1 : 0;
    });
    EXPECT_EQ(answer, 1);
    // The old list was saved again just before, so equal bytes show both that the failed save left
    // the file alone and that saving the same text twice gives the same file.
    EXPECT_EQ(TempDir::read(path), before);
}

TEST_F(LuaXmlTest, SaveNeedsExactlyTwoArguments) {
    TempDir dir;
    const std::string path = dir.file("none.xml");
    lua_pushstring(L, path.c_str());
    lua_setglobal(L, "path");
    // The third argument makes this call invalid, so nothing may appear at path.
    run(R"(xml._save('<a/>', path, 3))");
    run(R"(xml._save('<a/>', ')" + dir.file("missing/dir/x.xml") + "')");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LuaXmlTest, LoadReadsPlainAndCompressedFiles) {
    TempDir dir;
    const std::string plain = dir.write("plain.xml", std::string("<p>1</p>"));
    const std::string text = "<c n=\"2\">zipped</c>";
    const std::string packed = dir.file("packed.xml");
    ASSERT_TRUE(lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                             packed.c_str()));
    auto broken = TempDir::read(packed);
    // Dropping the last two bytes leaves the header whole and cuts the payload, so the file is
    // still recognised but can not be decoded.
    broken.resize(broken.size() - 2);
    const std::string damaged = dir.write("damaged.xml", broken);
    lua_pushstring(L, plain.c_str());
    lua_setglobal(L, "plain");
    lua_pushstring(L, packed.c_str());
    lua_setglobal(L, "packed");
    lua_pushstring(L, damaged.c_str());
    lua_setglobal(L, "damaged");
    lua_pushstring(L, dir.file("missing.xml").c_str());
    lua_setglobal(L, "missing");
    EXPECT_EQ(run(R"(return show(xml.load(plain)))"), "p[](1)");
    EXPECT_EQ(run(R"(return show(xml.load(packed)))"), "c[n=2](zipped)");
    std::vector<std::string> failedChecks;
    // The hook holds a reference to the local vector, so it is removed below before the vector
    // goes out of scope. It is also gone before the missing file is loaded, so the count of 1
    // belongs to the damaged file alone.
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [&](const char* message, const char*, const char*, int) {
            failedChecks.push_back(message);
            return true;
        });
    EXPECT_EQ(run(R"(return tostring(select('#', xml.load(damaged))))"), "0");
    engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
    EXPECT_EQ(failedChecks.size(), 1u);
    EXPECT_EQ(run(R"(return tostring(select('#', xml.load(missing))))"), "0");
}

} // namespace
