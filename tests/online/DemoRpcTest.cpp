/*
 * Tests two small generated services, their stubs and their messages, first by direct calls and
 * then over loopback. In the loopback cases a stub hands the call to a Client, the client sends it
 * to a TestServer, and a helper thread finds the method by its wire name, runs the service and
 * sends back the answer. Every call returns an error text that is empty on success. Data filled in
 * by the server thread is read only after that thread is joined.
 */
#include "AssertCapture.h"
#include "TestServer.h"

#include "src/online/protorpc/Client.h"
#include "src/online/protorpc/wire.pb.h"
#include "src/online/rpc/ClickEchoService.h"
#include "src/online/rpc/PushService.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

using google::protobuf::MethodDescriptor;
using google::protobuf::rpc::Client;
using google::protobuf::rpc::Service;

namespace {

// The method is picked by position, so this relies on Echo being declared first in its service.
// The naming checks below would show a change of order.
const MethodDescriptor* echoMethod() {
    return VEK2::ClickService::descriptor()->method(0);
}
const MethodDescriptor* updateStateMethod() {
    return VEK2::PushService::descriptor()->method(0);
}

// Serves one call on the test server with a service: the method is found
// by its name on the wire, the body parsed as its request, and the answer
// (or the service's error) sent back under the call's id.
void serveWith(TestServer& server, Service& service, TestServer::Request* received) {
    // Without a connection or a complete request there is nobody to answer, so the function just
    // returns and leaves the client's call to fail.
    if (!server.accept() || !server.readRequest(received)) return;
    const auto* descriptor = service.GetDescriptor();
    const MethodDescriptor* method = nullptr;
    // The comparison uses the wire form, such as "ClickService.Echo", and not the name as declared
    // in the service.
    for (int i = 0; i < descriptor->method_count(); ++i)
        if (Service::GetServiceMethodName(descriptor->method(i)) == received->method)
            method = descriptor->method(i);
    if (method == nullptr) {
        server.sendRaw(TestServer::encodeResponse(received->id, "no such method", ""));
        return;
    }
    // The prototypes belong to the service. New() makes an empty message of the same type, owned
    // here, so this function needs no knowledge of the concrete types.
    std::unique_ptr<google::protobuf::Message> request(service.GetRequestPrototype(method).New());
    std::unique_ptr<google::protobuf::Message> response(service.GetResponsePrototype(method).New());
    if (!request->ParseFromString(received->raw)) {
        server.sendRaw(TestServer::encodeResponse(received->id, "bad request", ""));
        return;
    }
    const std::string error = service.CallMethod(method, request.get(), response.get());
    // The body goes out only on success; a failed call carries its error text alone.
    server.sendRaw(
        TestServer::encodeResponse(received->id, error, error.empty() ? response->SerializeAsString() : ""));
}

// A test server on loopback that serves one call with the service on its
// own thread, and a waiting client dialed to it; the thread is joined
// whatever the test's outcome (every wait of the server is bounded).
class ServedOnce {
public:
    // The service is used by reference on the worker thread, so it must outlive this object.
    explicit ServedOnce(Service& service)
        : client("127.0.0.1", server.port(), true),
          worker([this, &service] { serveWith(server, service, &received); }) {}
    // A thread must be joinable here: join() on one that is not throws, and a throw from a
    // destructor ends the program.
    ~ServedOnce() { worker.join(); }
    // The received call is complete once this returns.
    const TestServer::Request& join() {
        worker.join();
        // An empty thread takes the place of the joined one, so the destructor, or a second call
        // of this method, still has something to join.
        worker = std::thread([] {});
        return received;
    }

    // Members are initialized in this order. The client needs the port of the server, and the
    // worker comes last so that its thread starts only when everything it uses exists.
    TestServer server;
    Client client;
    TestServer::Request received;

private:
    std::thread worker;
};

// Counts the stub's calls and its own deletion.
class CountingCaller : public google::protobuf::rpc::Caller {
public:
    // The counter belongs to the test and must outlive this object, whose destructor writes to it.
    explicit CountingCaller(int* deleted) : m_deleted(deleted) {}
    ~CountingCaller() override { ++*m_deleted; }
    std::string CallMethod(const MethodDescriptor* method, const google::protobuf::Message*,
                           google::protobuf::Message*) override {
        methods.push_back(Service::GetServiceMethodName(method));
        // The fixed text lets a test see that the stub hands its caller's answer through
        // unchanged.
        return "counted";
    }
    std::vector<std::string> methods;

private:
    int* m_deleted;
};

} // namespace

TEST(DemoRpcTest, TheFilesAreInTheGeneratedPoolWithTheirFieldsAndMethods) {
    // This pool holds the descriptors of the compiled-in proto files, so the lookups below need no
    // proto file on disk.
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    struct Field {
        const char* message;
        const char* field;
        int number;
        google::protobuf::FieldDescriptor::Type type;
    };
    using T = google::protobuf::FieldDescriptor;
    // The numbers and types decide the encoding on the wire, so a change in them breaks the
    // exchange with a peer built from the old definition. The names alone are not part of the
    // encoding.
    const Field fields[] = {
        {"VEK2.ClickRequest", "x", 1, T::TYPE_INT32},
        {"VEK2.ClickRequest", "y", 2, T::TYPE_INT32},
        {"VEK2.ClickRequest", "timeClick", 3, T::TYPE_STRING},
        {"VEK2.ClickRequest", "z", 4, T::TYPE_BOOL},
        {"VEK2.ClickResponse", "x", 1, T::TYPE_INT32},
        {"VEK2.ClickResponse", "y", 2, T::TYPE_INT32},
        {"VEK2.ClickResponse", "timeClick", 3, T::TYPE_STRING},
        {"VEK2.ClickResponse", "durationSend", 4, T::TYPE_INT32},
        {"VEK2.PushRequest", "msg", 1, T::TYPE_STRING},
        {"VEK2.PushResponse", "msg", 1, T::TYPE_STRING},
    };
    for (const Field& f : fields) {
        const auto* message = pool->FindMessageTypeByName(f.message);
        ASSERT_NE(message, nullptr) << f.message;
        const auto* field = message->FindFieldByName(f.field);
        ASSERT_NE(field, nullptr) << f.message << "." << f.field;
        EXPECT_EQ(field->number(), f.number) << f.field;
        EXPECT_EQ(field->type(), f.type) << f.field;
        // Optional fields remember whether they were set, which the has_ checks further down
        // depend on.
        EXPECT_EQ(field->label(), T::LABEL_OPTIONAL) << f.field;
    }
    EXPECT_EQ(pool->FindMessageTypeByName("VEK2.ClickRequest")->file()->name(), "msg.proto");
    EXPECT_EQ(pool->FindMessageTypeByName("VEK2.PushRequest")->file()->name(), "server_push.proto");
    EXPECT_EQ(Service::GetServiceMethodName(echoMethod()), "ClickService.Echo");
    EXPECT_EQ(Service::GetServiceMethodName(updateStateMethod()), "PushService.UpdateState");
    EXPECT_EQ(echoMethod()->input_type()->full_name(), "VEK2.ClickRequest");
    EXPECT_EQ(echoMethod()->output_type()->full_name(), "VEK2.ClickResponse");
    EXPECT_EQ(updateStateMethod()->input_type()->full_name(), "VEK2.PushRequest");
    EXPECT_EQ(updateStateMethod()->output_type()->full_name(), "VEK2.PushResponse");
}

TEST(DemoRpcTest, TheBaseServicesAnswerThatTheirMethodsAreNotImplemented) {
    VEK2::ClickService click;
    VEK2::ClickRequest clickRequest;
    VEK2::ClickResponse clickResponse;
    // The text uses the method's name as declared, "echo", while the wire name is "Echo".
    EXPECT_EQ(click.CallMethod(echoMethod(), &clickRequest, &clickResponse),
              "Method ClickService::echo() not implemented.");
    VEK2::PushService push;
    VEK2::PushRequest pushRequest;
    VEK2::PushResponse pushResponse;
    EXPECT_EQ(push.CallMethod(updateStateMethod(), &pushRequest, &pushResponse),
              "Method PushService::updateState() not implemented.");
    EXPECT_EQ(click.GetDescriptor(), VEK2::ClickService::descriptor());
    // The addresses are compared: the prototype is the shared default instance itself, not an
    // equal copy.
    EXPECT_EQ(&click.GetRequestPrototype(echoMethod()), &VEK2::ClickRequest::default_instance());
    EXPECT_EQ(&click.GetResponsePrototype(echoMethod()), &VEK2::ClickResponse::default_instance());
    EXPECT_EQ(&push.GetRequestPrototype(updateStateMethod()), &VEK2::PushRequest::default_instance());
}

// A method of another service, or none, is the caller's fault: an error
// text from CallMethod, a reported check from the prototypes, never an abort.
TEST(DemoRpcTest, ABadMethodIsReportedNeverFatal) {
    ClickEchoService click;
    VEK2::ClickRequest request;
    VEK2::ClickResponse response;
    // The first bad method has index 0 in its own service, just as echo has in this one, so
    // checking the index alone would let it through.
    for (const MethodDescriptor* method :
         {updateStateMethod(), static_cast<const MethodDescriptor*>(nullptr)}) {
        EXPECT_EQ(click.CallMethod(method, &request, &response),
                  "Bad method index; this should never happen.");
        // A new capture in each round, made after CallMethod, collects just the checks reported by
        // the two prototype calls. That gives the two messages expected below.
        AssertCapture asserts;
        // Even for a bad method the reference returned is a usable one, the default instance of
        // the service's own type.
        EXPECT_EQ(&click.GetRequestPrototype(method), &VEK2::ClickRequest::default_instance());
        EXPECT_EQ(&click.GetResponsePrototype(method), &VEK2::ClickResponse::default_instance());
        EXPECT_EQ(asserts.messages,
                  (std::vector<std::string>(2, "Bad method index; this should never happen.")));
    }
    // Messages of other types are refused, not cast.
    VEK2::PushRequest push;
    VEK2::PushResponse pushResponse;
    EXPECT_EQ(click.CallMethod(echoMethod(), &push, &response),
              "Bad request or response type for ClickService::echo().");
    EXPECT_EQ(click.CallMethod(echoMethod(), &request, &pushResponse),
              "Bad request or response type for ClickService::echo().");
    // A null message gets the same refusal as one of the wrong type.
    EXPECT_EQ(click.CallMethod(echoMethod(), nullptr, &response),
              "Bad request or response type for ClickService::echo().");
}

TEST(DemoRpcTest, ThePushServiceAnswersWithTheTextItGotAndPrintsIt) {
    PushService push;
    VEK2::PushRequest request;
    // The line break tells printing and answering apart: it is printed as "?" but returned
    // unchanged in the response.
    request.set_msg("state 7\nnext");
    VEK2::PushResponse response;
    // Capturing starts before the call, as output printed earlier would not be caught.
    testing::internal::CaptureStdout();
    EXPECT_EQ(push.CallMethod(updateStateMethod(), &request, &response), "");
    // The server's control characters never reach the terminal.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "get push message from server: \"state 7?next\"\n");
    EXPECT_EQ(response.msg(), "state 7\nnext");
}

TEST(DemoRpcTest, TheStubSendsThroughItsCallerAndDeletesItOnlyWhenItOwnsIt) {
    VEK2::ClickRequest request;
    VEK2::ClickResponse response;
    for (bool owns : {false, true}) {
        // The count lives outside the caller, so it can still be read after the stub has deleted
        // the caller.
        int deleted = 0;
        auto* caller = new CountingCaller(&deleted);
        {
            // The inner block ends the stub's life before the count is checked. The recorded
            // methods are read inside it, because afterwards an owned caller is gone.
            VEK2::ClickService_Stub stub(caller, owns);
            EXPECT_EQ(stub.echo(&request, &response), "counted");
            // CallMethod of a stub dispatches to the stub's echo.
            EXPECT_EQ(stub.CallMethod(echoMethod(), &request, &response), "counted");
            EXPECT_EQ(caller->methods, (std::vector<std::string>{"ClickService.Echo", "ClickService.Echo"}));
        }
        EXPECT_EQ(deleted, owns ? 1 : 0);
        // A stub that does not own its caller leaves the deletion to the test.
        if (!owns) delete caller;
    }
    // A stub without a caller answers with an error text instead of using the null pointer.
    VEK2::ClickService_Stub none(nullptr);
    EXPECT_EQ(none.echo(&request, &response), "ClickService_Stub: no caller.");
}

// The stub over a client on loopback, served by the echo service.
TEST(DemoRpcTest, TheEchoServiceAnswersTheStubOverLoopback) {
    // Declared before the server object, so the service is still there when that object's
    // destructor joins the thread.
    ClickEchoService echo;
    ServedOnce served(echo);
    ASSERT_EQ(served.client.Connect(2.0f), "");
    VEK2::ClickService_Stub stub(&served.client);
    VEK2::ClickRequest request;
    request.set_x(120);
    request.set_y(-45);
    request.set_timeclick("2026-12-28 01:02:03.456");
    request.set_z(true);
    VEK2::ClickResponse response;
    EXPECT_EQ(stub.echo(&request, &response), "");
    // The worker writes this request, so it is read only after the join.
    const TestServer::Request& received = served.join();
    EXPECT_EQ(received.method, "ClickService.Echo");
    // The body arrives byte for byte as the client serialized it.
    EXPECT_EQ(received.raw, request.SerializeAsString());
    EXPECT_TRUE(received.checksumOk);
    EXPECT_EQ(response.x(), 120);
    EXPECT_EQ(response.y(), -45);
    EXPECT_EQ(response.timeclick(), "2026-12-28 01:02:03.456");
    // The service leaves this field unset, which the has_ check can tell from a value of 0.
    EXPECT_FALSE(response.has_durationsend());
}

TEST(DemoRpcTest, ThePushServiceAnswersOverLoopbackAndAnotherServicesMethodFailsAlone) {
    PushService push;
    {
        // The inner block finishes the first server and its thread before the second one is
        // started.
        ServedOnce served(push);
        ASSERT_EQ(served.client.Connect(2.0f), "");
        VEK2::PushService_Stub stub(&served.client);
        VEK2::PushRequest request;
        request.set_msg("hello");
        VEK2::PushResponse response;
        testing::internal::CaptureStdout();
        EXPECT_EQ(stub.updateState(&request, &response), "");
        // The service prints on the worker thread. Joining it here, before the captured text is
        // taken, makes sure the printing is over.
        EXPECT_EQ(served.join().method, "PushService.UpdateState");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "get push message from server: \"hello\"\n");
        EXPECT_EQ(response.msg(), "hello");
    }
    // The click method sent to the push server is answered with its error.
    ServedOnce served(push);
    ASSERT_EQ(served.client.Connect(2.0f), "");
    VEK2::ClickService_Stub stub(&served.client);
    VEK2::ClickRequest click;
    VEK2::ClickResponse response;
    // The server looks for "ClickService.Echo", but its service has only
    // "PushService.UpdateState". The refusal comes back as the text of this one call.
    EXPECT_EQ(stub.echo(&click, &response), "no such method");
}

TEST(DemoRpcTest, TheMessagesCarryTheXmlMethods) {
    VEK2::ClickRequest request;
    request.set_x(255);
    // The characters "<" and "&" would break the XML unless they are escaped on writing and
    // restored on reading.
    request.set_timeclick("a<b & c");
    // False is also the default value. Setting it explicitly puts the field into the serialized
    // bytes, so the comparison below fails if the XML loses it.
    request.set_z(false);
    std::string text;
    ASSERT_TRUE(request.SerializeToXmlString(&text));
    EXPECT_NE(text.find("  Source: msg.proto"), std::string::npos) << text;
    EXPECT_NE(text.find("<message name=\"ClickRequest\" full_name=\"VEK2.ClickRequest\">"),
              std::string::npos);
    EXPECT_NE(text.find("a&lt;b &amp; c"), std::string::npos);
    VEK2::ClickRequest back;
    ASSERT_TRUE(back.ParseFromXmlString(text));
    EXPECT_EQ(back.SerializeAsString(), request.SerializeAsString());
    // The field y was never set, and the way through XML must not turn it into a set 0.
    EXPECT_FALSE(back.has_y());
    // A text of another type is refused.
    VEK2::ClickResponse response;
    EXPECT_FALSE(response.ParseFromXmlString(text));
    EXPECT_FALSE(response.ParsePartialFromXmlString(text));
    std::string partial;
    // A message with no field set still writes its type name, the part that tells one type's text
    // from another's.
    EXPECT_TRUE(response.SerializePartialToXmlString(&partial));
    EXPECT_NE(partial.find("full_name=\"VEK2.ClickResponse\""), std::string::npos);
    // So do the wire headers.
    google::protobuf::rpc::wire::RequestHeader header;
    header.set_method("ClickService.Echo");
    // The same string is used again, and parsing it as a header works only if the click request's
    // text has been replaced.
    ASSERT_TRUE(header.SerializeToXmlString(&text));
    google::protobuf::rpc::wire::RequestHeader headerBack;
    ASSERT_TRUE(headerBack.ParseFromXmlString(text));
    EXPECT_EQ(headerBack.method(), "ClickService.Echo");
}
