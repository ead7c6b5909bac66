#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

// The full-resolution size of a texture shipped at a reduced resolution.
class qelResScaleInfo : public engine::Object {
public:
    explicit qelResScaleInfo(const engine::Size& size) : m_size(size) {}
    engine::Size m_size;
};
