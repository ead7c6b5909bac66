#pragma once

#include <string>

namespace engine {

class EditBox;

// Told what happens to an edit box's text while the user edits it.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) {}
    virtual void editBoxEditingDidEnd(EditBox* box) {}
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {}
    // The user finished with the keyboard's return key.
    virtual void editBoxReturn(EditBox* box) {}
};

} // namespace engine
