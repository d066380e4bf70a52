#pragma once

namespace tulvane {

// Plugs the asset manager's keyed loading into the texture, atlas and font registries.
class AssetGraphicsSource {
public:
    static void Install();
};

}  // namespace tulvane
