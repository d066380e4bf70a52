#pragma once

#include <optional>
#include <string_view>

namespace tulvane::orvex {

// The `type` of a clip-data object.
enum class ClipObjectType {
    Timeline,
    PixelMask,
    Sprite,
    TiledSprite,
    AlignSprite,
    ImageHolder,
    Image,
    Quad,
    TextField,
    Kit,
};

// The `subtype` of a "kit" object: the kind of UI control.
enum class ClipKitType {
    None,
    TextInput,
    Button,
    ProgressBar,
    TabBar,
    TogglePanel,
    ScrollList,
    ScrollText,
    Slider,
    Scale9,
    PageIndicator,
};

// The texts of the types as clip data writes them ("timeline", "kit", "textinput"...).
class ClipObjectTypes {
public:
    ClipObjectTypes() = delete;

    static std::string_view Name(ClipObjectType type);
    static std::optional<ClipObjectType> Find(std::string_view name);
    // Empty for None.
    static std::string_view Name(ClipKitType kit);
    // None is not found: it is no subtype.
    static std::optional<ClipKitType> FindKit(std::string_view name);
    // Whether objects of the type hold frames and scenes.
    static bool HasTimeline(ClipObjectType type) {
        return type == ClipObjectType::Timeline || type == ClipObjectType::PixelMask;
    }
};

}  // namespace tulvane::orvex
