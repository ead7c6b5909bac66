#pragma once

#include "src/online/rpc/msg.rpc.pb.h"

#include <string>

// The server's side of the click service: echo answers the click's
// position and time unchanged. It does not measure the send, so
// durationSend stays unset.
class ClickEchoService : public VEK2::ClickService {
public:
    std::string echo(const VEK2::ClickRequest* request, VEK2::ClickResponse* response) override;
};
