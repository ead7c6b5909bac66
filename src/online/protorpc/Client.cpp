/*
 * Makes remote calls over one TCP connection, dialling on demand. The descriptor overload checks
 * the message types and passes the method's name to the string overload, which sends the request
 * and, with the wait flag, reads one reply before returning.
 */
#include "src/online/protorpc/Client.h"

#include "src/online/protorpc/Service.h"
#include "src/online/protorpc/Wire.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace google::protobuf::rpc {

Client::Client(const std::string& host, int port, bool waitReply)
    : m_host(host), m_port(port), m_bWaitReply(waitReply) {}

Client::~Client() {
    // Needed because Conn's destructor only releases its share of the state. Copies taken from
    // GetConn lose the connection as well.
    m_conn.Close();
}

void Client::SetConnect(const std::string& host, int port, bool waitReply) {
    m_host = host;
    m_port = port;
    m_bWaitReply = waitReply;
}

std::string Client::Connect(float timeout) {
    // An open connection wins over settings changed by SetConnect; Close must come first for them
    // to take effect.
    if (m_conn.IsValid()) return {};
    if (m_conn.DialTCP(m_host.c_str(), m_port, timeout, true)) return {};
    return "Client: DialTCP fail, host: " + m_host + ":" + std::to_string(m_port);
}

std::string Client::CallMethod(const std::string& method, const Message* request, Message* response) {
    if (method.empty() || !request || !response) return "Client: Invalid method, method: " + method;
    // Zero allows no waiting, so a connect still in progress counts as failed.
    std::string error = Connect(0);
    if (!error.empty()) return error;
    const std::uint64_t id = m_nextCallId++;
    error = wire::SendRequest(&m_conn, id, method, request);
    if (!error.empty() || !m_bWaitReply) return error;

    wire::ResponseHeader& header = m_replyHeader;
    error = wire::RecvResponseHeader(&m_conn, &header);
    if (!error.empty()) return error;
    error = wire::RecvResponseBody(&m_conn, &header, response);
    if (!error.empty()) return error;
    // Checked after the body is read, so the response may already be filled when this fails.
    if (header.id() != id) return "Client::CallMethod: unexpected call id.";
    return header.error();
}

std::string Client::CallMethod(const MethodDescriptor* method, const Message* request, Message* response) {
    if (!method) return "Client: Invalid method, method: ";
    const std::string name = Service::GetServiceMethodName(method);
    if (!request || !response || request->GetDescriptor() != method->input_type() ||
        response->GetDescriptor() != method->output_type())
        return "Client: Invalid method, method: " + name;
    return CallMethod(name, request, response);
}

} // namespace google::protobuf::rpc
