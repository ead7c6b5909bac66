#pragma once

#include "src/online/rpc/server_push.rpc.pb.h"

#include <string>

// The client's side of the server's pushes: each pushed state is printed
// and answered with the same text.
class PushService : public VEK2::PushService {
public:
    std::string updateState(const VEK2::PushRequest* request, VEK2::PushResponse* response) override;
};
