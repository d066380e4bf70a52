/*
 * Translates between the type enums and the words clip data writes for them, in both directions,
 * by scanning one of two constant tables from front to back. Object types and kit subtypes have
 * separate tables, so "quad" is found by Find but not by FindKit. Matching is exact, upper and
 * lower case included.
 */
#include "orvex/clipdata/ClipObjectType.h"

#include <array>
#include <utility>

namespace tulvane::orvex {

namespace {

constexpr std::array<std::pair<ClipObjectType, std::string_view>, 10> kTypes{{
    {ClipObjectType::Timeline, "timeline"},
    {ClipObjectType::PixelMask, "pixelmask"},
    {ClipObjectType::Sprite, "sprite"},
    {ClipObjectType::TiledSprite, "tiledsprite"},
    {ClipObjectType::AlignSprite, "alignsprite"},
    {ClipObjectType::ImageHolder, "imageholder"},
    {ClipObjectType::Image, "image"},
    {ClipObjectType::Quad, "quad"},
    {ClipObjectType::TextField, "textfield"},
    {ClipObjectType::Kit, "kit"},
}};

// None has no row, so its name comes out empty and no text can be read as None.
constexpr std::array<std::pair<ClipKitType, std::string_view>, 10> kKits{{
    {ClipKitType::TextInput, "textinput"},
    {ClipKitType::Button, "button"},
    {ClipKitType::ProgressBar, "progressbar"},
    {ClipKitType::TabBar, "tabbar"},
    {ClipKitType::TogglePanel, "togglepanel"},
    {ClipKitType::ScrollList, "scrolllist"},
    {ClipKitType::ScrollText, "scrolltext"},
    {ClipKitType::Slider, "slider"},
    {ClipKitType::Scale9, "scale9"},
    {ClipKitType::PageIndicator, "pageindicator"},
}};

}  // namespace

std::string_view ClipObjectTypes::Name(ClipObjectType type) {
    for (const auto& [t, name] : kTypes)
        if (t == type) return name;
    // Reached only by a value without a row. The other views point at string literals, so they
    // stay valid for the whole run.
    return {};
}

std::optional<ClipObjectType> ClipObjectTypes::Find(std::string_view name) {
    for (const auto& [t, n] : kTypes)
        if (n == name) return t;
    return std::nullopt;
}

std::string_view ClipObjectTypes::Name(ClipKitType kit) {
    for (const auto& [k, name] : kKits)
        if (k == kit) return name;
    return {};
}

std::optional<ClipKitType> ClipObjectTypes::FindKit(std::string_view name) {
    for (const auto& [k, n] : kKits)
        if (n == name) return k;
    return std::nullopt;
}

}  // namespace tulvane::orvex
