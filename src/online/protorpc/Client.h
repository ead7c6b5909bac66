#pragma once

#include "src/online/protorpc/Caller.h"
#include "src/online/protorpc/Conn.h"
#include "src/online/protorpc/wire.pb.h"

#include <cstdint>
#include <string>

namespace google::protobuf::rpc {

// Dials the server, numbers calls (0, 1, 2 ... for the client's life) and
// sends them. With the wait flag a call also reads its reply; that makes
// the caller a reader of the connection, so no other thread may read it.
class Client : public Caller {
public:
    Client() = default;
    Client(const std::string& host, int port, bool waitReply);
    // Closes the connection.
    ~Client() override;

    // New settings for the next dial; does not dial.
    void SetConnect(const std::string& host, int port, bool waitReply);
    // Success at once with an open connection; otherwise dials with
    // keep-alive on.
    std::string Connect(float timeout);
    std::string CallMethod(const std::string& method, const Message* request, Message* response);
    std::string CallMethod(const MethodDescriptor* method, const Message* request,
                           Message* response) override;
    void Close() { m_conn.Close(); }

    Conn& GetConn() { return m_conn; }
    const std::string& GetHost() const { return m_host; }
    int GetPort() const { return m_port; }
    bool GetWaitReply() const { return m_bWaitReply; }

private:
    std::string m_host;
    int m_port = 0;
    Conn m_conn;
    std::uint64_t m_nextCallId = 0;
    bool m_bWaitReply = false;
    // The last reply's header, kept so that its text's storage is reused.
    wire::ResponseHeader m_replyHeader;
};

} // namespace google::protobuf::rpc
