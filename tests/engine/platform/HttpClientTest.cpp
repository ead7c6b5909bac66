/*
 * Sends requests through the shared HttpClient to a local HttpTestServer and checks what reaches
 * the callback. Answers wait until somebody asks for them: a test sends with get, then waitFor
 * calls HttpClient::dispatchResponses in a loop, and that call runs Recorder::onResponse on the
 * test's own thread. The recorder keeps an Answer under each request's tag, which the tests read
 * afterwards. Undelivered requests still refer to the recorder, so TearDown destroys the client
 * before it releases the recorder.
 */
#include "engine/platform/HttpClient.h"

#include "engine/base/AutoreleasePool.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

// Records every answer with the thread it arrived on.
class Recorder : public engine::Object {
public:
    // Copies the body and the other results, so the tests need nothing from the response once the
    // callback returns. A second answer with the same tag replaces the first, so a test that
    // counts answers has to use distinct names.
    void onResponse(HttpClient*, HttpResponse* response) {
        Answer answer;
        answer.succeed = response->isSucceed();
        answer.code = response->getResponseCode();
        answer.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        answer.onCaller = std::this_thread::get_id() == caller;
        answer.userData = response->getHttpRequest()->getUserData();
        answers[response->getHttpRequest()->getTag()] = answer;
    }
    struct Answer {
        bool succeed = false;
        long code = 0;
        std::string body;
        bool onCaller = false;
        void* userData = nullptr;
    };
    std::map<std::string, Answer> answers;
    // Taken when SetUp creates the recorder, so it is the id of the thread that runs the test.
    std::thread::id caller = std::this_thread::get_id();
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / "http_root";
        fs::create_directories(root);
        write("a.txt", "hello over http");
        std::string big(300000, 'x');
        for (std::size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>('a' + i % 26);
        write("big.bin", big);
        // cut.bin and closed.bin are written in full below, so a short or failed answer for them
        // comes from the fault named here and not from the file.
        write("faults.json", R"({"/cut.bin": "truncate", "/gone.txt": "404", "/closed.bin": "close"})");
        write("cut.bin", big);
        write("closed.bin", big);
        server = std::make_unique<HttpTestServer>(root.string());
        ASSERT_TRUE(server->isRunning());
        recorder = new Recorder();
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        recorder->release();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root / name, std::ios::binary) << text;
    }
    void get(const std::string& name, void* userData = nullptr) {
        HttpRequest* request = HttpRequest::create();
        // Keeps the request alive for this helper until the send is done; the release at the end
        // matches it.
        request->retain();
        request->setUrl(server->baseUrl() + name);
        request->setTag(name);
        request->setUserData(userData);
        request->setResponseCallback(recorder, static_cast<engine::SelHttpResponse>(&Recorder::onResponse));
        HttpClient::getInstance()->send(request);
        request->release();
    }
    // Delivers answers until count have come, waiting at most 20 seconds.
    void waitFor(std::size_t count) {
        for (int i = 0; i < 2000 && recorder->answers.size() < count; ++i) {
            HttpClient::dispatchResponses();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A fatal failure leaves only this helper; the calling test still runs its remaining
        // checks.
        ASSERT_EQ(recorder->answers.size(), count);
    }

    fs::path root;
    std::unique_ptr<HttpTestServer> server;
    Recorder* recorder = nullptr;
};

TEST_F(HttpClientTest, AnswersArriveOnTheDeliveringThreadWithBodyAndUserData) {
    int marker = 0;
    get("a.txt", &marker);
    get("big.bin");
    waitFor(2);
    const Recorder::Answer& a = recorder->answers["a.txt"];
    EXPECT_TRUE(a.succeed);
    EXPECT_EQ(a.code, 200);
    EXPECT_EQ(a.body, "hello over http");
    EXPECT_TRUE(a.onCaller);
    EXPECT_EQ(a.userData, &marker);
    EXPECT_EQ(recorder->answers["big.bin"].body.size(), 300000u);
    EXPECT_FALSE(HttpClient::getInstance()->hasWork());
}

TEST_F(HttpClientTest, WorkLastsFromTheSendUntilTheAnswerIsDelivered) {
    EXPECT_FALSE(HttpClient::getInstance()->hasWork());
    get("a.txt");
    EXPECT_TRUE(HttpClient::getInstance()->hasWork());
    // The answer arrives meanwhile but waits for its delivery.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The request counts as work even if its answer has come in, because nothing has dispatched it
    // yet.
    EXPECT_TRUE(HttpClient::getInstance()->hasWork());
    EXPECT_TRUE(recorder->answers.empty());
    waitFor(1);
    EXPECT_FALSE(HttpClient::getInstance()->hasWork());
    get("a.txt");
    // The test ends with this request undelivered, so TearDown destroys a client that still has
    // work.
    EXPECT_TRUE(HttpClient::getInstance()->hasWork());
}

TEST_F(HttpClientTest, FailuresAreReportedAsFailures) {
    get("gone.txt");
    get("missing.txt");
    get("cut.bin");
    get("closed.bin");
    waitFor(4);
    EXPECT_FALSE(recorder->answers["gone.txt"].succeed);
    EXPECT_EQ(recorder->answers["gone.txt"].code, 404);
    EXPECT_FALSE(recorder->answers["missing.txt"].succeed);
    EXPECT_FALSE(recorder->answers["cut.bin"].succeed);
    // A body shorter than announced is not handed over in part: the recorder gets no bytes at all.
    EXPECT_TRUE(recorder->answers["cut.bin"].body.empty());
    // Without a length, a closed line reads as a complete (short) body; the
    // updaters' size and checksum checks are what refuse it.
    EXPECT_LT(recorder->answers["closed.bin"].body.size(), 300000u);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched) {
    HttpRequest* request = HttpRequest::create();
    // The file exists and holds 15 bytes, so an empty body cannot be put down to a missing file.
    request->setUrl("file://" + (root / "a.txt").string());
    request->setTag("file");
    request->setResponseCallback(recorder, static_cast<engine::SelHttpResponse>(&Recorder::onResponse));
    HttpClient::getInstance()->send(request);
    // The refusal comes through the same callback as any other answer, so it has to be dispatched
    // too.
    waitFor(1);
    EXPECT_FALSE(recorder->answers["file"].succeed);
    EXPECT_TRUE(recorder->answers["file"].body.empty());
}

TEST_F(HttpClientTest, DestroyingTheClientReleasesUndeliveredRequests) {
    for (int i = 0; i < 20; ++i)
        get("big.bin");
    const unsigned before = recorder->retainCount();
    HttpClient::destroyInstance();
    // Requests may still sit in the autorelease pool after the client is gone, and they hold the
    // recorder until it is cleared.
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    EXPECT_LT(recorder->retainCount(), before);
    // The one reference left is that of the new in SetUp, which TearDown releases.
    EXPECT_EQ(recorder->retainCount(), 1u);
    EXPECT_TRUE(recorder->answers.empty());
}

} // namespace
