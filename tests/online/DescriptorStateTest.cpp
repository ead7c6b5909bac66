/*
 * Checks qelProtoDescriptorState from reading schema files to handing out messages. The fixture
 * gives each test a new state rooted at the source tree's proto folder, together with a capture of
 * failed checks whose texts some tests compare in order. Tests that need other files build a
 * second state over a scratch folder or over a file-reading hook. An import has to come before any
 * use of the pool, which is null until an import gets past the path check.
 */
#include "AssertCapture.h"

#include "src/core/resource/LzmaContainer.h"
#include "src/online/protorpc/FileDataHook.h"
#include "src/online/qelProtoDescriptorState.h"

#include <gmock/gmock.h>
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

using ::testing::ElementsAre;

namespace {

const std::string kProtoDir = std::string(VEK2_SOURCE_DIR) + "/tests/online/proto/";

// Binary mode keeps the bytes as stored; a path that cannot be opened gives an empty string, not
// an error.
std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A scratch folder removed with the test.
struct ScratchDir {
    ScratchDir() {
        // The process id keeps parallel test runs apart, and the object's address keeps two live
        // instances within one process apart.
        path =
            std::filesystem::temp_directory_path() / ("vek2_rpc_" + std::to_string(::getpid()) + "_" +
                                                      std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
    // Ends in a slash so that a file name can be appended directly.
    std::string root() const { return path.string() + "/"; }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // an import reads it.
    void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
    std::filesystem::path path;
};

// Global because the hook is a plain function pointer with no context argument. Keys are whole
// paths, root included.
std::map<std::string, std::string> g_hookFiles;
// The returned array is allocated with new[] and passes to the caller. It has no terminating zero,
// so the length travels only through size, which stays unwritten when the path is unknown and null
// is returned.
unsigned char* serveFromMap(const char* path, const char*, unsigned long* size) {
    auto found = g_hookFiles.find(path);
    if (found == g_hookFiles.end()) return nullptr;
    auto* bytes = new unsigned char[found->second.size()];
    std::memcpy(bytes, found->second.data(), found->second.size());
    *size = found->second.size();
    return bytes;
}

} // namespace

class DescriptorStateTest : public ::testing::Test {
protected:
    void SetUp() override { state.SetProtoFileRootDir(kProtoDir); }
    qelProtoDescriptorState state;
    AssertCapture asserts;
};

TEST_F(DescriptorStateTest, RootGetsATrailingSlash) {
    qelProtoDescriptorState other;
    other.SetProtoFileRootDir("/some/where");
    EXPECT_EQ(other.GetProtoFileRootDir(), "/some/where/");
    // A backslash already counts as a closing separator, so no slash is added after it.
    other.SetProtoFileRootDir("/some/where\\");
    EXPECT_EQ(other.GetProtoFileRootDir(), "/some/where\\");
}

TEST_F(DescriptorStateTest, ParentPathsAreRefusedAndDotSlashIsDropped) {
    EXPECT_FALSE(state.ImportProtoFile("../online/proto/game.proto"));
    EXPECT_THAT(asserts.messages, ElementsAre("proto file cannot include ./ ../ and //!"));
    // The refusal happens before a pool is created, so nothing is left behind by the bad path.
    EXPECT_EQ(state.pool(), nullptr);
    EXPECT_TRUE(state.ImportProtoFile("./game.proto"));
    ASSERT_NE(state.pool(), nullptr);
    // The file is registered without its "./" prefix, so both spellings lead to one entry.
    EXPECT_NE(state.pool()->FindFileByName("game.proto"), nullptr);
    EXPECT_NE(state.pool()->FindMessageTypeByName("kProtoBuf.GameRequest"), nullptr);
}

TEST_F(DescriptorStateTest, ImportingTwiceBuildsOnceAndFollowsImports) {
    ASSERT_TRUE(state.ImportProtoFile("sub/uses_sample.proto"));
    // Nobody asked for sample.proto by name yet; it is here because uses_sample.proto imports it.
    // Comparing the pointer later shows that the explicit import reuses that descriptor.
    const auto* first = state.pool()->FindFileByName("sample.proto");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(state.ImportProtoFile("sample.proto"));
    EXPECT_EQ(state.pool()->FindFileByName("sample.proto"), first);
}

TEST_F(DescriptorStateTest, ImportsInsideAFileCannotLeaveTheRoot) {
    ScratchDir dir;
    dir.write("evil.proto",
              "syntax = \"proto2\";\nimport \"../outside.proto\";\nmessage E { optional int32 a = 1; }\n");
    // The target really exists and is valid, so the import below can only fail because of its path
    // and not because the file is absent.
    std::ofstream(dir.path.parent_path() / "outside.proto") << "syntax = \"proto2\";\nmessage O {}\n";
    qelProtoDescriptorState other;
    other.SetProtoFileRootDir(dir.root());
    EXPECT_FALSE(other.ImportProtoFile("evil.proto"));
    // A failed import still leaves a pool behind, unlike a path refused at the entry point.
    EXPECT_EQ(other.pool()->FindMessageTypeByName("O"), nullptr);
    // This file lies beside the scratch folder, so the ScratchDir destructor does not reach it.
    std::filesystem::remove(dir.path.parent_path() / "outside.proto");
}

TEST_F(DescriptorStateTest, ContainerAndPlainTextGiveTheSameTypes) {
    ScratchDir dir;
    const std::string text = readText(kProtoDir + "game.proto");
    // The container keeps the plain file's name, so the reader gets no hint from the extension
    // that it must unpack.
    ASSERT_TRUE(lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                             (dir.root() + "game.proto").c_str()));
    qelProtoDescriptorState packed;
    packed.SetProtoFileRootDir(dir.root());
    ASSERT_TRUE(packed.ImportProtoFile("game.proto"));
    ASSERT_TRUE(state.ImportProtoFile("game.proto"));
    for (const char* type : {"kProtoBuf.GameRequest", "kProtoBuf.GameResponse"}) {
        ASSERT_NE(packed.pool()->FindMessageTypeByName(type), nullptr) << type;
        // The two states have separate pools and so different descriptor pointers; the printed
        // definitions are what can be compared.
        EXPECT_EQ(packed.pool()->FindMessageTypeByName(type)->DebugString(),
                  state.pool()->FindMessageTypeByName(type)->DebugString());
    }
}

TEST_F(DescriptorStateTest, FilesAreReadThroughTheHookWhenInstalled) {
    // The key is what the state asks for: root "/virtual", the added slash, then "hooked.proto".
    g_hookFiles = {{"/virtual/hooked.proto",
                    "syntax = \"proto2\";\npackage h;\nmessage Hooked { optional int32 a = 1; }\n"}};
    google::protobuf::io::qelProtoBufSetGetFileDataBufFuc(serveFromMap);
    qelProtoDescriptorState hooked;
    hooked.SetProtoFileRootDir("/virtual");
    const bool imported = hooked.ImportProtoFile("hooked.proto");
    const bool missing = hooked.ImportProtoFile("absent.proto");
    // The hook is global to the process, so it is taken out before the checks; otherwise later
    // tests would read from the map instead of the disk.
    google::protobuf::io::qelProtoBufSetGetFileDataBufFuc(nullptr);
    EXPECT_TRUE(imported);
    EXPECT_FALSE(missing);
    EXPECT_NE(hooked.pool()->FindMessageTypeByName("h.Hooked"), nullptr);
}

TEST_F(DescriptorStateTest, MethodLookupsAndTheirFailedChecks) {
    EXPECT_EQ(state.GetMethodInfo("kProtoBuf.GameService.GameAction"), nullptr); // nothing imported yet
    ASSERT_TRUE(state.ImportProtoFile("game.proto"));
    const qelMethodInfo* info = state.GetMethodInfo("kProtoBuf.GameService.GameAction");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->input->full_name(), "kProtoBuf.GameRequest");
    EXPECT_EQ(info->output->full_name(), "kProtoBuf.GameResponse");
    // The same pointer comes back, so callers may compare or keep the record while the state
    // lives.
    EXPECT_EQ(state.GetMethodInfo("kProtoBuf.GameService.GameAction"), info);
    EXPECT_EQ(state.GetMethodInfo("kProtoBuf.GameService.Nope"), nullptr);
    // A name without package and service fails the format check, whereas the next one is well
    // formed and fails only when its service is searched for.
    EXPECT_EQ(state.NewRequest("GameAction"), nullptr);
    EXPECT_EQ(state.NewRequest("other.Service.Call"), nullptr);
    EXPECT_EQ(state.GetMessageFromPool(std::string("kProtoBuf.Nothing")), nullptr);
    EXPECT_THAT(asserts.messages,
                ElementsAre("service not found", "method full name:name: package.service.method",
                            "service not found", "message not found"));
    // Unknown services are not cached: a later import supplies them.
    EXPECT_EQ(state.GetMethodInfo("sub.Later.Call"), nullptr);
    ScratchDir dir;
    dir.write(
        "later.proto",
        "syntax = \"proto2\";\npackage sub;\nmessage M {}\nservice Later { rpc Call(M) returns (M); }\n");
    // The root can change on a state that already has a pool; the next import resolves against the
    // new folder.
    state.SetProtoFileRootDir(dir.root());
    ASSERT_TRUE(state.ImportProtoFile("later.proto"));
    EXPECT_NE(state.GetMethodInfo("sub.Later.Call"), nullptr);
}

TEST_F(DescriptorStateTest, PoolRecyclesMessagesClearedAndOnlyOnce) {
    ASSERT_TRUE(state.ImportProtoFile("game.proto"));
    google::protobuf::Message* request = state.NewRequest("kProtoBuf.GameService.GameAction");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetDescriptor()->full_name(), "kProtoBuf.GameRequest");
    const auto* field = request->GetDescriptor()->FindFieldByName("data");
    // Sets a field so that a message recycled without being cleared would be noticed below.
    request->GetReflection()->SetString(request, field, "kept?");
    state.DeleteMessage(request);
    // Given back twice, it must still be handed out only once.
    state.DeleteMessage(request);
    // Asking by type name finds the message that was created through a method, so both routes draw
    // on the same store.
    google::protobuf::Message* again = state.GetMessageFromPool(std::string("kProtoBuf.GameRequest"));
    EXPECT_EQ(again, request);
    EXPECT_FALSE(again->GetReflection()->HasField(*again, field));
    // Had the double return queued the message twice, this call would yield the same pointer as
    // the one before.
    google::protobuf::Message* other = state.GetMessageFromPool(std::string("kProtoBuf.GameRequest"));
    EXPECT_NE(other, again);
    // A message made elsewhere never joins the pool.
    std::unique_ptr<google::protobuf::Message> foreign(again->New());
    // The unique_ptr remains the owner, so this call must neither free the message nor keep it for
    // reuse.
    state.DeleteMessage(foreign.get());
    state.DeleteMessage(again);
    state.DeleteMessage(other);
}
