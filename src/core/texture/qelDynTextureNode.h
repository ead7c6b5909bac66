#pragma once

#include "engine/base/Object.h"

namespace engine {
class Texture2D;
}

// What the texture budget knows of one texture: when it was last drawn.
class qelDynTextureNode : public engine::Object {
public:
    int m_nSortID = 0;
    engine::Texture2D* m_pTexture = nullptr; // not retained
};
