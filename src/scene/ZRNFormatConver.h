#pragma once

#include "engine/base/Object.h"

// The base of the scene-file loader: an engine object with the format's
// text conversions.
class ZRNFormatConver : public engine::Object {
public:
    // True exactly for "True" and "true"; false for anything else and for
    // no text.
    static bool BoolFromString(const char* text);
};
