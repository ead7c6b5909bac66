#pragma once

#include <string>
#include <vector>

namespace engine {
class Action;
}

// Turns the parameters of one action text, such as MoveBy(0.5,{10,20}),
// into the engine action of its name.
class ActionParser {
public:
    using Params = std::vector<std::string>;

    explicit ActionParser(std::string name) : m_strName(std::move(name)) {}
    virtual ~ActionParser() = default;
    ActionParser(const ActionParser&) = delete;
    ActionParser& operator=(const ActionParser&) = delete;

    const std::string& getName() const { return m_strName; }
    // The action (autoreleased), or null.
    virtual engine::Action* convert(const Params& params) = 0;

    // The parameter as a number (the C conversion: trailing text ignored,
    // none gives 0) or a point; a missing one reads as 0 or (0, 0).
    static float number(const Params& params, std::size_t index);
    static int integer(const Params& params, std::size_t index);
    static std::string text(const Params& params, std::size_t index);

protected:
    // A count other than those expected goes to the assertion path; the
    // parser then reads what it needs.
    void expectCount(const Params& params, std::size_t count, int line) const;
    void expectCounts(const Params& params, std::size_t one, std::size_t other, int line) const;

private:
    std::string m_strName;
};
