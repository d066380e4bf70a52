#pragma once

namespace tulvane {

// The registry of single-image textures.
class TextureManager {
  public:
    // Whether loading a texture over the size cap warns.
    static inline bool WarnOnGiantTexture = true;
};

}  // namespace tulvane
