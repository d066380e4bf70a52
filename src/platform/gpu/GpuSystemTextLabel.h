#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu/GpuQuadList.h"
#include "platform/gpu/GpuTextEffect.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/gpu/GpuTexture.h"

namespace tulvane::platform::gpu {

// A text label that, while no bitmap font is registered under its font name, draws
// its text with the installed system font of that name (see GpuSystemFont) at its
// size in pixels, in its colour, with its effects applied to the text's pixels (see
// GpuEffectPainter). The text lies in the box as a bitmap label's does: lines break
// at "\n" and, with wrapping on, between words at the box's width; lines align left,
// centred or right, the block top, middle or bottom; no gutter. The picture covers
// the box and the room the effects spread into around it; text beyond that is cut.
// The picture is painted once and again only when what it shows changes (text,
// font, size, colour, box, alignment, wrapping or effects) or its texture was
// released. Once a bitmap font is registered under the name, it draws as any label.
class GpuSystemTextLabel : public GpuTextLabel {
public:
    using GpuTextLabel::GpuTextLabel;

    const std::vector<GpuTextEffect>& effects() const { return effects_; }
    void setEffects(std::vector<GpuTextEffect> effects);

    bool drawsWithSystemFont() const { return !font(); }
    // The picture as it shows now (painted first when needed), and where its top left
    // lies in the label; null when the label draws with a bitmap font.
    std::shared_ptr<GpuTexture> picture() const;
    double pictureOffset() const { return -margin_; }
    // How often the picture was painted, for those who check it is kept.
    int paints() const { return paints_; }

    void draw(GpuRenderer& renderer, const GpuDrawState& state) const override;

private:
    struct Look {
        std::string text, font;
        double size, boxWidth, boxHeight;
        std::uint32_t rgb;
        HAlign hAlign;
        VAlign vAlign;
        bool wrap;
        std::vector<GpuTextEffect> effects;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    void paint(const Look& look) const;

    std::vector<GpuTextEffect> effects_;
    mutable std::optional<Look> painted_;
    mutable std::shared_ptr<GpuTexture> texture_;
    mutable int margin_ = 0;
    mutable int paints_ = 0;
    mutable GpuQuadList quads_;
    mutable const GpuTexture* quadsTexture_ = nullptr;
};

}  // namespace tulvane::platform::gpu
