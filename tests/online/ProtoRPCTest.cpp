/*
 * Drives the script RPC object against a local test server, following calls from Lua to the wire
 * and pushes back into script callbacks. A call enters the queue with a serial number, goes out
 * once the connection is up, and leaves when a push with its serial comes back; ordinary calls go
 * one at a time. Connecting and receiving happen in the background while steps hand results to the
 * script, so the tests wait with stepUntil instead of checking at once. What the callbacks
 * recorded is read through seen().
 */
#include "BridgeFixture.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

// The Lua keys differ from the wire names: moudule fills module, rpcUid fills uid and rpcSessionId
// fills sessionId.
TEST_F(BridgeTest, ConnectsCallsAndReceivesThePushAsAHandle) {
    connect();
    EXPECT_EQ(eval("rpc:CheckConnection()"), "true");
    EXPECT_EQ(rpc->getPhase(), lua_ProtoRPC::kRunning);
    const std::uint64_t serial = call("{funcName = 'Login', moudule = 3, rpcUid = 42, objName = 'hero', "
                                      "rpcSessionId = 's1', data = 'a\\0b'}");
    TestServer::Request request;
    auto message = readCall(&request);
    ASSERT_TRUE(message != nullptr);
    EXPECT_EQ(request.method, "GameService.GameAction");
    EXPECT_TRUE(request.checksumOk);
    EXPECT_EQ(field(*message, "funcName"), "Login");
    EXPECT_EQ(field(*message, "module"), "3");
    EXPECT_EQ(field(*message, "uid"), "42");
    EXPECT_EQ(field(*message, "objName"), "hero");
    EXPECT_EQ(field(*message, "sessionId"), "s1");
    // The explicit length 3 keeps the zero byte in the expected value, so the check fails if data
    // is cut at the first zero on its way.
    EXPECT_EQ(field(*message, "data"), std::string("a\0b", 3));
    EXPECT_EQ(field(*message, "serialID"), std::to_string(serial));

    ASSERT_TRUE(server.sendRaw(pushBody(serial, "Login")));
    ASSERT_TRUE(stepUntil([&] { return !seen().empty(); }));
    EXPECT_EQ(seen(), "push Login " + std::to_string(serial));
    EXPECT_EQ(rpc->getCallQueue()->count(), 0u);
}

TEST_F(BridgeTest, UnsetFieldsAreNotSent) {
    connect();
    call("{moudule = 'not a number', rpcUid = {}}");
    TestServer::Request request;
    auto message = readCall(&request);
    ASSERT_TRUE(message != nullptr);
    std::vector<const google::protobuf::FieldDescriptor*> set;
    // ListFields returns just the fields that are set, so a single entry shows that the string for
    // moudule and the table for rpcUid were ignored.
    message->GetReflection()->ListFields(*message, &set);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0]->name(), "serialID");
}

// Zero is the answer to a refused call: the first argument must be a method name and the second a
// table. Refused calls are not queued.
TEST_F(BridgeTest, CallMethodChecksItsArgumentsAndNumbersConsecutively) {
    EXPECT_EQ(eval("rpc:CallMethod('kProtoBuf.GameService.GameAction', 'x')"), "0");
    EXPECT_EQ(eval("rpc:CallMethod(nil, {})"), "0");
    EXPECT_EQ(rpc->getCallQueue()->count(), 0u);
    connect();
    const std::uint64_t a = call("{funcName = 'a'}");
    const std::uint64_t b = call("{funcName = 'b'}");
    EXPECT_EQ(b, a + 1);
}

TEST_F(BridgeTest, HandshakeGoesFirstAndRepliesMarkedRCompleteSilently) {
    connect();
    const std::uint64_t a = call("{funcName = 'a'}");
    call("{funcName = 'b'}");
    // Three calls are now queued and a is already out. Handshake overtakes b and is sent even
    // though a is unanswered, while b has to wait for that answer.
    const std::uint64_t hs = call("{funcName = 'Handshake'}");
    step();
    TestServer::Request request;
    auto first = readCall(&request);
    auto second = readCall(&request);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(field(*first, "funcName"), "a");
    EXPECT_EQ(field(*second, "funcName"), "Handshake");

    ASSERT_TRUE(server.sendRaw(pushBody(hs, "R")));
    // The count falls from 3 to 2 as Handshake leaves the queue. The exact match on seen() further
    // down shows that the R push was not passed to the script.
    ASSERT_TRUE(stepUntil([&] { return rpc->getCallQueue()->count() == 2; }));
    // "a" still waits for its answer: it is not sent again.
    step();
    ASSERT_TRUE(server.sendRaw(pushBody(a, "a")));
    ASSERT_TRUE(stepUntil([&] { return seen() == "push a " + std::to_string(a); })) << seen();
    step();
    auto third = readCall(&request);
    ASSERT_TRUE(third != nullptr);
    EXPECT_EQ(field(*third, "funcName"), "b");
}

TEST_F(BridgeTest, PushesForNoQueuedCallStillReachTheScriptOnePerStep) {
    connect();
    ASSERT_TRUE(server.sendRaw(pushBody(12345, "news") + pushBody(12346, "more")));
    ASSERT_TRUE(stepUntil([&] { return ZRNMessageManager::size() >= 1 || !seen().empty(); }));
    ASSERT_TRUE(stepUntil([&] { return seen().find("more") != std::string::npos; }));
    EXPECT_EQ(seen(), "push news 12345|push more 12346");
}

// Malformed pushes are dropped whole and the next good one still arrives.
TEST_F(BridgeTest, BadPushesAreSkippedAndTheStreamStaysInStep) {
    connect();
    const std::string good = pushBody(7, "good");
    std::string badChecksum = good;
    // Flipping one bit of the last byte leaves the length intact, so the reader can still find
    // where the next push begins.
    badChecksum.back() ^= 0x01;
    const std::string unknown = TestServer::encodePush(1, "kProtoBuf.Nowhere.Call", "\x08\x01");
    const std::string noMethod = TestServer::encodePush(1, "", "");
    const std::string bigHeader = TestServer::frame(std::string(2000, 'h')) + TestServer::frame("\x00");
    // All of these travel as one stream, so the good push is found only if each bad one before it
    // is consumed to its exact end.
    ASSERT_TRUE(server.sendRaw(badChecksum + unknown + noMethod + bigHeader + good));
    ASSERT_TRUE(stepUntil([&] { return !seen().empty(); }));
    EXPECT_EQ(seen(), "push good 7");
    EXPECT_TRUE(asserts.messages.empty());
    EXPECT_TRUE(rpc->isWorkerRunning());
}

TEST_F(BridgeTest, NoAnswerInTimeReports3002AndRestartResends) {
    engine::ManualClock clock(1000);
    engine::Clock::setCurrent(&clock);
    connect();
    call("{funcName = 'Handshake'}");
    call("{funcName = 'slow'}");
    TestServer::Request request;
    ASSERT_TRUE(readCall(&request) != nullptr);
    clock.advance(9.0);
    step();
    EXPECT_EQ(seen(), "");
    // Nine seconds without an answer are tolerated. The step at 9 + 1 = 10 seconds reports 3002
    // and closes the connection.
    clock.advance(1.0);
    step();
    EXPECT_EQ(seen(), "unconnected 3002");
    EXPECT_EQ(eval("rpc:CheckConnection()"), "false");
    EXPECT_TRUE(server.clientClosed());

    clearSeen();
    connect();
    step();
    // Of the two queued calls, Handshake is gone after the restart and slow is kept, so the count
    // is 1. Being sent does not remove slow either; it stays until it is answered.
    EXPECT_EQ(rpc->getCallQueue()->count(), 1u);
    EXPECT_EQ(seen(), "");
    auto resent = readCall(&request);
    ASSERT_TRUE(resent != nullptr);
    EXPECT_EQ(field(*resent, "funcName"), "slow");
    EXPECT_EQ(rpc->getCallQueue()->count(), 1u);
}

TEST_F(BridgeTest, RefusedConnectionReportsFalse) {
    // The server no longer listens on this port, so the attempt is refused. The failure arrives
    // later through the connected callback, not as a Lua error from StartRPC.
    server.stopListening();
    run("rpc:StartRPC('127.0.0.1', " + std::to_string(server.port()) + ")");
    ASSERT_TRUE(stepUntil([&] { return !seen().empty(); }));
    EXPECT_EQ(seen(), "connected false true");
    EXPECT_EQ(rpc->getPhase(), lua_ProtoRPC::kIdle);
}

TEST_F(BridgeTest, ConnectionLostWhileACallWaitsIsReported) {
    connect();
    call("{funcName = 'pending'}");
    TestServer::Request request;
    ASSERT_TRUE(readCall(&request) != nullptr);
    server.dropClient();
    ASSERT_TRUE(stepUntil([&] { return !seen().empty(); }));
    // A lost connection is reported as 3001, whereas silence on a live one gives 3002.
    EXPECT_EQ(seen(), "unconnected 3001");
    EXPECT_EQ(rpc->getPhase(), lua_ProtoRPC::kIdle);
}

TEST_F(BridgeTest, SendWithoutConnectionOrDeclaredMethodFails3001) {
    call("{funcName = 'early'}");
    EXPECT_EQ(seen(), "unconnected 3001");
    clearSeen();
    run("rpc:CleanStackMsg()");
    connect();
    eval("rpc:CallMethod('kProtoBuf.Missing.Call', {})");
    EXPECT_EQ(seen(), "unconnected 3001");
}

TEST_F(BridgeTest, CallbacksFromATableAndMissingOnesAreSkipped) {
    run(R"(Handlers = {}
        function Handlers:Up(obj, ok) seen[#seen + 1] = 'table ' .. tostring(self == Handlers) .. ' ' .. tostring(ok) end)");
    run("rpc:StartRPC('127.0.0.1', " + std::to_string(server.port()) + ", nil, 'Handlers', 'Up', 'Down')");
    // The system completes a connection from the listen backlog, so the phase can reach kRunning
    // before the server accepts.
    ASSERT_TRUE(stepUntil([&] { return rpc->getPhase() == lua_ProtoRPC::kRunning; }));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(stepUntil([&] { return !seen().empty(); }));
    EXPECT_EQ(seen(), "table true true");
    clearSeen();
    call("{}");
    server.dropClient();
    // "Down" is missing: the loss is handled, nothing is called.
    ASSERT_TRUE(stepUntil([&] { return rpc->getPhase() == lua_ProtoRPC::kIdle; }));
    EXPECT_EQ(seen(), "");
    run("rpc:StartRPC('127.0.0.1', " + std::to_string(server.port()) + ", nil, 'NoSuchTable')");
    ASSERT_TRUE(stepUntil([&] { return rpc->getPhase() == lua_ProtoRPC::kRunning; }));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(stepUntil([&] { return rpc->getStatus() == lua_ProtoRPC::kReported; }));
    EXPECT_EQ(seen(), "");
}

TEST_F(BridgeTest, QueuedCallsTakeTheSessionAndUid) {
    run("rpc:SetRpcID(5) rpc:SetRpcSessionID('none')");
    call("{}"); // fails at once without a connection, stays queued
    call("{}");
    // The setters also change calls that are already queued: both were made under 5 and none and
    // must now hold 99 and sess. The last SetRpcID gets a string that is not a number and leaves
    // 99 in place.
    run("rpc:SetRpcID(99) rpc:SetRpcSessionID('sess') rpc:SetRpcID('x')");
    for (unsigned i = 0; i < rpc->getCallQueue()->count(); ++i) {
        auto* queued = static_cast<qelMessage*>(rpc->getCallQueue()->objectAtIndex(i));
        EXPECT_EQ(queued->getUID(), 99);
        EXPECT_EQ(queued->getSessionID(), "sess");
    }
    EXPECT_EQ(eval("rpc:GetID()"), "test");
}

// A call made while StartRPC's connection is still being made waits in the
// queue and goes out once the connection is reported.
TEST_F(BridgeTest, CallsMadeWhileConnectingWaitForTheConnection) {
    run("rpc:StartRPC('127.0.0.1', " + std::to_string(server.port()) + ")");
    // StartRPC has already been called, so this call waits instead of failing with 3001 as it
    // would on an idle object.
    const std::uint64_t early = call("{funcName = 'early'}");
    EXPECT_EQ(seen(), "");
    ASSERT_TRUE(stepUntil([&] { return rpc->getPhase() == lua_ProtoRPC::kRunning; }));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(stepUntil([&] { return seen() == "connected true true"; })) << seen();
    step();
    TestServer::Request request;
    auto sent = readCall(&request);
    ASSERT_TRUE(sent != nullptr);
    EXPECT_EQ(field(*sent, "funcName"), "early");
    EXPECT_EQ(field(*sent, "serialID"), std::to_string(early));
    EXPECT_EQ(rpc->getPhase(), lua_ProtoRPC::kRunning);
}

// A call to a method no imported file declares fails alone: it is
// reported, leaves the queue, and the connection and later calls go on.
TEST_F(BridgeTest, AnUndeclaredMethodFailsAloneAndTheQueueMovesOn) {
    connect();
    eval("rpc:CallMethod('kProtoBuf.Missing.Call', {funcName = 'lost'})");
    EXPECT_EQ(seen(), "unconnected 3001");
    // A call made without a connection stays queued for a later one, but this call is removed at
    // once. Left at the front, it would hold up the call named next.
    EXPECT_EQ(rpc->getCallQueue()->count(), 0u);
    EXPECT_EQ(rpc->getPhase(), lua_ProtoRPC::kRunning);
    call("{funcName = 'next'}");
    TestServer::Request request;
    auto sent = readCall(&request);
    ASSERT_TRUE(sent != nullptr);
    EXPECT_EQ(field(*sent, "funcName"), "next");
}

// A push naming a call that has not gone out yet leaves that call queued.
TEST_F(BridgeTest, OnlyCallsThatWentOutAreAnswered) {
    connect();
    const std::uint64_t a = call("{funcName = 'a'}");
    const std::uint64_t b = call("{funcName = 'b'}");
    TestServer::Request request;
    ASSERT_TRUE(readCall(&request) != nullptr);
    ASSERT_TRUE(server.sendRaw(pushBody(b, "early")));
    // b is still held back behind a, so its push reaches the script without removing anything and
    // the count stays at 2.
    ASSERT_TRUE(stepUntil([&] { return !seen().empty(); }));
    EXPECT_EQ(rpc->getCallQueue()->count(), 2u);
    ASSERT_TRUE(server.sendRaw(pushBody(a, "a")));
    ASSERT_TRUE(stepUntil([&] { return rpc->getCallQueue()->count() == 1; }));
    EXPECT_EQ(static_cast<qelMessage*>(rpc->getCallQueue()->objectAtIndex(0))->getSerialID(), b);
}

// Pushes that the main thread has not taken yet are bounded; the rest are
// dropped, and the ones kept still arrive in order.
TEST_F(BridgeTest, WaitingPushesAreBounded) {
    connect();
    const int sent = lua_ProtoRPC::kMaxQueuedPushes + 500;
    std::string pushes;
    for (int i = 0; i < sent; ++i)
        pushes += pushBody(100000 + i, "flood");
    ASSERT_TRUE(server.sendRaw(pushes));
    // No step may run in this loop, since a step takes pushes off the queue and makes room for
    // more. The loop gives the background side about five seconds to reach exactly 500 drops.
    for (int i = 0; i < 5000 && rpc->getDroppedPushCount() < 500u; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(rpc->getDroppedPushCount(), 500u);
    EXPECT_EQ(rpc->getQueuedPushCount(), lua_ProtoRPC::kMaxQueuedPushes);
    ASSERT_TRUE(stepUntil([&] { return rpc->getQueuedPushCount() == 0; }));
    EXPECT_EQ(eval("#seen"), std::to_string(lua_ProtoRPC::kMaxQueuedPushes));
    // The first serial is still there, so once the queue is full it is the newly arriving pushes
    // that are dropped.
    EXPECT_EQ(eval("seen[1]"), "push flood 100000");
}

// Handles are checked against the messages alive: sub-messages die with
// their parent's clear (a proto3 parent frees them), given-back messages
// and stray light userdata are refused.
TEST_F(BridgeTest, OnlyLiveMessagesPassTheHandleCheck) {
    run("rpc:ImportProtoFile('sample3.proto') o = rpc:NewMessage('sample3.Outer') "
        "leaf = o:GetMessage('leaf') leaf:SetInt32('n', 3) item = o:AddMessage('leaves') item:SetInt32('n', "
        "4)");
    EXPECT_EQ(eval("leaf:GetInt32('n') + item:GetInt32('n')"), "7");
    const struct {
        const char* setup;
        const char* use;
    } cases[] = {
        {"o:Clear()", "leaf:GetInt32('n')"},
        {"o:RemoveLast('leaves')", "item:GetInt32('n')"},
        {"o:ClearField('leaf')", "leaf:SetInt32('n', 1)"},
        {"rpc:DeleteMessage(o)", "o:GetMessage('leaf')"},
        {"", "stray:GetInt32('n')"},
    };
    // The address is that of a real int, so a null check alone would let stray through.
    int bogus = 0;
    lua_pushlightuserdata(L, &bogus);
    lua_setglobal(L, "stray");
    // Each case rebuilds the handles because the setup before it destroyed some. They are Lua
    // globals so that they last from one chunk to the next.
    for (const auto& c : cases) {
        run("o = rpc:NewMessage('sample3.Outer') leaf = o:GetMessage('leaf') item = o:AddMessage('leaves')");
        run(c.setup);
        EXPECT_THAT(eval(c.use), HasSubstr("not a live message handle")) << c.setup;
    }
    run("o = rpc:NewMessage('sample3.Outer') a = o:AddMessage('leaves') b = o:AddMessage('leaves') "
        "b:SetInt32('n', 9)");
    // Index 1 names the second element, b, so this adds 9 + 9 through two handles to the same
    // message. Counting from one would reach a instead and give 0 + 9.
    EXPECT_EQ(eval("o:GetMessage('leaves', 1):GetInt32('n') + b:GetInt32('n')"), "18");
}
