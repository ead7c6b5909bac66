#pragma once

#include "TestServer.h"
#include "src/online/protorpc/Conn.h"

#include <gtest/gtest.h>

// A client connection dialed to a fresh test server on loopback.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override { reconnect(); }
    void TearDown() override { conn.Close(); }

    void reconnect() {
        conn.Close();
        server = std::make_unique<TestServer>();
        ASSERT_TRUE(conn.DialTCP("127.0.0.1", server->port(), 2.0f, false));
        ASSERT_TRUE(server->accept());
    }

    std::unique_ptr<TestServer> server;
    google::protobuf::rpc::Conn conn;
};
