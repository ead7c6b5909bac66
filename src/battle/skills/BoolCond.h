#pragma once

#include <type_traits>
#include <utility>

class CRVPlugin;

// A test on a plugin, for the manager's removals; false in the base.
class BoolCond {
public:
    virtual ~BoolCond() = default;
    virtual bool isTrue(CRVPlugin*) const { return false; }
};

// A test of a plugin (as T) against a stored value: the function answers;
// a null plugin, or one of another class, never matches.
template <class T, class V> class BoolCondT : public BoolCond {
public:
    using Test = bool (*)(T* plugin, const V& value);

    BoolCondT(Test test, V value) : m_test(test), m_value(std::move(value)) {}

    bool isTrue(CRVPlugin* plugin) const override {
        T* object = nullptr;
        if constexpr (std::is_same_v<T, CRVPlugin>)
            object = plugin;
        else
            object = dynamic_cast<T*>(plugin);
        return object && m_test && m_test(object, m_value);
    }

private:
    Test m_test;
    V m_value;
};
