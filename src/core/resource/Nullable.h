#pragma once

// The marker a nullable value compares with: `value == Null`.
struct NullObjectType {};
inline constexpr NullObjectType Null{};

// Base of values that can be null.
class Nullable {
public:
    virtual ~Nullable() = default;
    virtual bool isNull() const = 0;
    virtual bool operator==(const NullObjectType&) const { return isNull(); }
    virtual bool operator!=(const NullObjectType&) const { return !isNull(); }
    // Turns this value into its null form.
    virtual void createNull() = 0;
};
