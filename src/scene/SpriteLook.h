#pragma once

#include "src/scene/SceneSettings.h"

#include <string>

class ZRNLevelLoader;

namespace engine {
class Sprite;
}

// The picture and look settings that sprites and buttons of scene files
// share.
namespace sprite_look {

// The picture: the file "SpriteFileName" when not empty, else the frame
// "spriteFrameName" read as a text key; a missing frame leaves the sprite
// without picture.
void applyImage(engine::Sprite* sprite, ZRNLevelLoader* loader, const SceneSettings& settings);
// "IsTile": the texture rectangle from "contentSize", repeated.
void applyTile(engine::Sprite* sprite, const SceneSettings& settings);
// "IsFlipX", "IsFlipY", "Opacity" (low 8 bits) and "Color".
void applyFlipsAndColour(engine::Sprite* sprite, const SceneSettings& settings);
// "SetAntiAliasTexParameters" with a texture.
void applyAntiAlias(engine::Sprite* sprite, const SceneSettings& settings);

} // namespace sprite_look
