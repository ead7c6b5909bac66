#include "src/scene/ZRNFormatConver.h"

#include <cstring>

bool ZRNFormatConver::BoolFromString(const char* text) {
    return text && (std::strcmp(text, "True") == 0 || std::strcmp(text, "true") == 0);
}
