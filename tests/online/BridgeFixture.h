/*
 * Joins a scripted RPC object to a loopback TestServer and gives tests the means to run Lua, turn
 * the main loop and build or read protobuf messages. The object's worker thread queues its reports
 * for the main thread, and they reach the script callbacks only while step() is called. A test
 * therefore waits through stepUntil() and then compares the recorded texts. Teardown depends on
 * order: the worker ends and its queue empties before the object is released and the Lua state
 * closed.
 */
#pragma once

#include "AssertCapture.h"
#include "TestServer.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "src/core/message/ZRNMessageManager.h"
#include "src/online/lua_ProtoRPC.h"

#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// A "ProtoRPC" object on a fresh Lua state, with game.proto and
// sample.proto imported and script callbacks that record what they get in
// the global table "seen" (one text per call).
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        pool = std::make_unique<engine::ThreadAutoreleasePool>();
        ZRNMessageManager::init();
        L = luaL_newstate();
        luaL_openlibs(L);
        registerProtoRPC(L);
        // The fixture keeps this reference besides the one Lua sees, and gives it back in
        // TearDown.
        rpc = new lua_ProtoRPC(L);
        rpc->pushMeToLua(L);
        lua_setglobal(L, "rpc");
        run("rpc:SetProtoFileRootDir('" + std::string(VEK2_SOURCE_DIR) + "/tests/online/proto')");
        run("rpc:ImportProtoFile('game.proto') rpc:ImportProtoFile('sample.proto') rpc:SetID('test')");
        // The second flag of "connected true true" tells that the callback got the same object as
        // the global rpc. The format '%.0f' writes the serial as plain digits without fraction or
        // exponent. The push callback deletes its message itself.
        run(R"(seen = {}
            function OnConnected(obj, ok) seen[#seen + 1] = 'connected ' .. tostring(ok) .. ' ' .. tostring(obj == rpc) end
            function OnUnconnected(obj, code) seen[#seen + 1] = 'unconnected ' .. code end
            function kProtoBuf_GameService_GameResponse(m)
                seen[#seen + 1] = 'push ' .. m:GetString('funcName') .. ' ' .. string.format('%.0f', m:GetUInt64('serialID'))
                rpc:DeleteMessage(m)
            end)");
    }

    void TearDown() override {
        run("rpc:Close()");
        // The scheduler is shared and outlives the test, so it must not keep a target that is
        // about to be released.
        engine::Director::sharedDirector()->getScheduler()->unscheduleAllForTarget(rpc);
        // The worker ends once its connection is closed; what it queued for
        // the main thread holds the object and is delivered first.
        for (int i = 0; i < 5000 && rpc->isWorkerRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Each call delivers one queued message, and the bound keeps a queue that refills itself
        // from hanging the teardown.
        for (int i = 0; i < 1000 && ZRNMessageManager::size() > 0; ++i)
            ZRNMessageManager::updata();
        rpc->release();
        lua_close(L);
        // The pool goes only after the state is closed, so objects autoreleased during the close
        // still find one.
        pool.reset();
        engine::Clock::setCurrent(nullptr);
    }

    // A failed ASSERT leaves only this function: the calling test is marked as failed but goes on.
    void run(const std::string& code) {
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    // The code must be an expression, since "return" is put in front of it. A script error comes
    // back as text, so a comparison fails and shows the reason.
    std::string eval(const std::string& code) {
        if (luaL_dostring(L, ("return " + code).c_str()) != LUA_OK) {
            std::string text = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, 0);
            return text;
        }
        // This turns a value of any type into text, such as "nil" or "true". The text is copied
        // before the stack is cleared, as Lua may then collect the string.
        std::string text = luaL_tolstring(L, 1, nullptr);
        lua_settop(L, 0);
        return text;
    }
    // The texts the callbacks recorded, joined with "|".
    std::string seen() { return eval("table.concat(seen, '|')"); }
    void clearSeen() { run("seen = {}"); }

    // One main-loop step: a queued main-thread message, then the scheduler.
    void step() {
        ZRNMessageManager::updata();
        engine::Director::sharedDirector()->getScheduler()->update(1.0f / 60);
    }
    // Steps until the condition holds (bounded); answers whether it did.
    bool stepUntil(const std::function<bool()>& condition) {
        // With a sleep of 1 ms per turn this waits at least five seconds before giving up. A
        // condition that already holds costs no step.
        for (int i = 0; i < 5000; ++i) {
            if (condition()) return true;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The last step may have fulfilled the condition, so it is asked once more.
        return condition();
    }
    // StartRPC to the test server and wait for the connection report.
    void connect() {
        run("rpc:StartRPC('127.0.0.1', " + std::to_string(server.port()) + ")");
        // The client can get this far before accept() is called, because a listening socket
        // completes connections by itself.
        ASSERT_TRUE(stepUntil([&] { return rpc->getPhase() == lua_ProtoRPC::kRunning; }));
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(stepUntil([&] { return seen() == "connected true true"; })) << seen();
        // Tests that connect start from an empty record.
        clearSeen();
    }
    // A game call's request as the server received it.
    std::unique_ptr<google::protobuf::Message> readCall(TestServer::Request* request) {
        // The answer is null when no request arrives, so callers must check it.
        if (!server.readRequest(request)) return nullptr;
        const auto* type = rpc->descriptors().pool()->FindMessageTypeByName("kProtoBuf.GameRequest");
        // The caller owns the message, but its type belongs to the fixture's factory, so it must
        // not outlive the fixture.
        std::unique_ptr<google::protobuf::Message> message(factory.GetPrototype(type)->New());
        message->ParseFromString(request->raw);
        return message;
    }
    std::string field(const google::protobuf::Message& message, const char* name) {
        const auto* f = message.GetDescriptor()->FindFieldByName(name);
        const auto* r = message.GetReflection();
        switch (f->cpp_type()) {
        case google::protobuf::FieldDescriptor::CPPTYPE_STRING:
            return r->GetString(message, f);
        case google::protobuf::FieldDescriptor::CPPTYPE_INT32:
            return std::to_string(r->GetInt32(message, f));
        case google::protobuf::FieldDescriptor::CPPTYPE_INT64:
            return std::to_string(r->GetInt64(message, f));
        // Whatever is left is read as uint64. Protobuf aborts on a field of another type, so pass
        // only string, int32, int64 or uint64 fields.
        default:
            return std::to_string(r->GetUInt64(message, f));
        }
    }
    // The body of a push of GameResponse.
    std::string pushBody(std::uint64_t serial, const std::string& funcName) {
        const auto* type = rpc->descriptors().pool()->FindMessageTypeByName("kProtoBuf.GameResponse");
        std::unique_ptr<google::protobuf::Message> message(factory.GetPrototype(type)->New());
        const auto* r = message->GetReflection();
        r->SetUInt64(message.get(), type->FindFieldByName("serialID"), serial);
        r->SetString(message.get(), type->FindFieldByName("funcName"), funcName);
        return TestServer::encodePush(1, "kProtoBuf.GameService.GameResponse", message->SerializeAsString());
    }
    // The table is Lua source text. The returned number passes through text, and stod reads "7"
    // and "7.0" alike. After a script error eval() answers "error: ...", on which stod throws.
    std::uint64_t call(const std::string& table) {
        return static_cast<std::uint64_t>(
            std::stod(eval("rpc:CallMethod('kProtoBuf.GameService.GameAction', " + table + ")")));
    }

    std::unique_ptr<engine::ThreadAutoreleasePool> pool;
    AssertCapture asserts;
    TestServer server;
    lua_State* L = nullptr;
    lua_ProtoRPC* rpc = nullptr;
    google::protobuf::DynamicMessageFactory factory;
};
