#pragma once

#include <string>

namespace engine {

// A text field that takes text from the platform's keyboard while it is
// attached to the IME dispatcher.
class IMEDelegate {
public:
    virtual ~IMEDelegate() = default;
    // The text the user entered (UTF-8); the field decides what it does
    // with it.
    virtual void insertText(const std::string& text) = 0;
    // The keyboard went away without text.
    virtual void didDetachWithIME() {}
};

} // namespace engine
