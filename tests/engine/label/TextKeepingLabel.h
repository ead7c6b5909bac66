#pragma once
// A label node for tests of code that writes into labels it finds in a node
// tree: it keeps the text it shows and every text it was given, in order.
#include "engine/label/LabelProtocol.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine::test {

class TextKeepingLabel : public engine::Node, public engine::LabelProtocol {
public:
    // An autoreleased label showing `initial`.
    static TextKeepingLabel* create(const std::string& initial = "") {
        auto* label = new TextKeepingLabel();
        label->init();
        label->m_text = initial;
        label->autorelease();
        return label;
    }
    void setString(const std::string& text) override {
        m_text = text;
        m_history.push_back(text);
    }
    const std::string& getString() const override { return m_text; }
    // Every text given by setString, oldest first.
    const std::vector<std::string>& texts() const { return m_history; }

private:
    std::string m_text;
    std::vector<std::string> m_history;
};

} // namespace engine::test
