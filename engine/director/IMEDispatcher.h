#pragma once

#include <string>

namespace engine {

class IMEDelegate;

// Routes the platform keyboard's text to the one text field being edited.
// A field attaches when editing starts and must detach before it goes
// away; text that arrives while no field is attached is dropped with a
// log line.
class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    // Replaces the attached field (which is told that it lost the keyboard).
    void attach(IMEDelegate* field);
    // Only the attached field detaches; others are ignored.
    void detach(IMEDelegate* field);
    IMEDelegate* getAttached() const { return m_pAttached; }
    // Hands the text to the attached field; false when there is none.
    bool dispatchInsertText(const std::string& text);

private:
    IMEDelegate* m_pAttached = nullptr;
};

} // namespace engine
