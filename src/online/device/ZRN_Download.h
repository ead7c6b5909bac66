#pragma once

#include <string>

// The URL download service behind "ZRN_downHttpUrl". This system starts
// no transfer: a request is recorded and its completion is never called.
class ZRN_Download {
public:
    using Completion = void (*)(bool success, const std::string& first, const std::string& second,
                                const std::string& third, const std::string& fourth);

    // Answers 0.
    static int downloadFile(const std::string& first, const std::string& second, const std::string& third,
                            const std::string& fourth, Completion completion);

    // The last request, for tests.
    struct Request {
        std::string first, second, third, fourth;
        Completion completion = nullptr;
    };
    static const Request& lastRequest();
};
