#include "engine/sprite/TextureHooks.h"

namespace engine {

TextureHooks& TextureHooks::get() {
    static TextureHooks hooks;
    return hooks;
}

} // namespace engine
