/*
 * Copies each click field only when the request has it, so a field absent there stays absent in
 * the answer.
 */
#include "src/online/rpc/ClickEchoService.h"

std::string ClickEchoService::echo(const VEK2::ClickRequest* request, VEK2::ClickResponse* response) {
    response->Clear();
    if (request->has_x()) response->set_x(request->x());
    if (request->has_y()) response->set_y(request->y());
    if (request->has_timeclick()) response->set_timeclick(request->timeclick());
    return std::string();
}
