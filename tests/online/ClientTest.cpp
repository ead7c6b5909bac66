/*
 * Checks how service and method names are formed and how a Client calls a server over loopback.
 * The client runs on the test's thread, while a worker thread accepts one connection, reads one
 * request and sends one reply. What the worker received may be read only after it is joined.
 * Client calls report failure as a text, and an empty text means success.
 */
#include "LoopbackFixture.h"

#include "src/online/protorpc/Client.h"
#include "src/online/protorpc/Service.h"
#include "src/online/protorpc/Wire.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <thread>

using namespace google::protobuf::rpc;
using google::protobuf::rpc::wire::RequestHeader;

TEST(ServiceNamingTest, CamelCaseFollowsTheGeneratedNames) {
    // A leading underscore becomes "X" and the letter after it is raised, so "_x" gives "XX". An
    // underscore before a lower-case letter is dropped, but one before a digit stays, as in "A_1".
    // A letter after a dot is raised too.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"echo", "Echo"},
        {"update_state", "UpdateState"},
        {"updateState", "UpdateState"},
        {"_x", "XX"},
        {"a_1", "A_1"},
        {"v2_go", "V2Go"},
        {"a.b", "A.B"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Service::CamelCase(in), out) << in;
}

TEST(ServiceNamingTest, MethodNamesJoinServiceAndMethod) {
    // The descriptors are built at run time, so no generated code is needed. The leading dot in
    // the type names marks them as fully qualified.
    google::protobuf::FileDescriptorProto file;
    file.set_name("push.proto");
    file.set_package("demo");
    auto* message = file.add_message_type();
    message->set_name("State");
    auto* service = file.add_service();
    service->set_name("PushService");
    auto* method = service->add_method();
    method->set_name("updateState");
    method->set_input_type(".demo.State");
    method->set_output_type(".demo.State");
    google::protobuf::DescriptorPool pool;
    const auto* built = pool.BuildFile(file);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(Service::GetServiceName(built->service(0)), "PushService");
    // The package "demo" is not part of the name, and "updateState" gets its capital letter.
    EXPECT_EQ(Service::GetServiceMethodName(built->service(0)->method(0)), "PushService.UpdateState");
}

class ClientTest : public ::testing::Test {
protected:
    // Serves one call: reads it and answers with the given reply bytes.
    void serveOnce(const std::function<std::string(const TestServer::Request&)>& reply) {
        // The reply function is copied into the thread, as the argument may be gone before it is
        // used. Join the worker before serving again: assigning to a thread that is still joinable
        // ends the program.
        worker = std::thread([this, reply] {
            if (!server.accept()) return;
            TestServer::Request request;
            if (!server.readRequest(&request)) return;
            received = request;
            server.sendRaw(reply(request));
        });
    }
    void TearDown() override {
        // A failed ASSERT can leave a test before its own join, and destroying a joinable thread
        // would end the program.
        if (worker.joinable()) worker.join();
    }

    TestServer server;
    std::thread worker;
    TestServer::Request received;
};

TEST_F(ClientTest, RefusesCallsWithoutNameOrMessages) {
    // The client is never connected here, so these refusals come before any use of the connection.
    Client client("127.0.0.1", server.port(), false);
    RequestHeader request, response;
    EXPECT_EQ(client.CallMethod(std::string(), &request, &response), "Client: Invalid method, method: ");
    EXPECT_EQ(client.CallMethod(std::string("S.M"), nullptr, &response),
              "Client: Invalid method, method: S.M");
    // The cast picks the overload that takes a descriptor. With no descriptor there is no name to
    // show after "method: ".
    EXPECT_EQ(client.CallMethod(static_cast<const google::protobuf::MethodDescriptor*>(nullptr), &request,
                                &response),
              "Client: Invalid method, method: ");
}

TEST_F(ClientTest, ConnectFailureNamesTheServer) {
    Client client("no.such.host", 4000, false);
    EXPECT_EQ(client.Connect(0.1f), "Client: DialTCP fail, host: no.such.host:4000");
}

TEST_F(ClientTest, CallIdsCountUpWithoutWaiting) {
    // The worker sends back no bytes, yet the call succeeds because this client does not wait for
    // an answer.
    serveOnce([](const TestServer::Request&) { return std::string(); });
    Client client("127.0.0.1", server.port(), false);
    ASSERT_EQ(client.Connect(2.0f), "");
    RequestHeader request, response;
    EXPECT_EQ(client.CallMethod(std::string("S.M"), &request, &response), "");
    worker.join();
    // The first call of a client goes out under id 0.
    EXPECT_EQ(received.id, 0u);
    EXPECT_EQ(received.method, "S.M");
}

TEST_F(ClientTest, WaitingCallReadsItsReply) {
    struct Case {
        const char* name;
        // Added to the id of the request: 0 answers the call itself, 1 answers the id after it,
        // which the client must refuse.
        int idDelta;
        std::string error;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"answer", 0, "", ""},
        {"answer for another call", 1, "", "Client::CallMethod: unexpected call id."},
        {"error reply", 0, "no such thing", "no such thing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestHeader answer;
        answer.set_method("answered");
        serveOnce([&](const TestServer::Request& request) {
            // The error case carries a body as well, and the client must still report the error
            // text.
            return TestServer::encodeResponse(request.id + c.idDelta, c.error, answer.SerializeAsString());
        });
        // The worker accepts a new connection in every round, so every round needs its own client.
        Client client("127.0.0.1", server.port(), true);
        ASSERT_EQ(client.Connect(2.0f), "");
        RequestHeader request, response;
        EXPECT_EQ(client.CallMethod(std::string("S.M"), &request, &response), c.expected);
        if (c.expected.empty()) {
            EXPECT_EQ(response.method(), "answered");
        }
        // The worker must be finished before the next round assigns a new thread.
        worker.join();
    }
}
