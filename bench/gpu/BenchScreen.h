#pragma once

#include <memory>
#include <vector>

#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/gpu/GpuTexture.h"

// A screen as the game shows them, for timing frames: the product grid of a play
// screen on a phone stage (640x960). A background with ornaments; the HUD with the
// player's portrait cut round by a mask, fame bar, currencies and buttons; a strip of
// category tabs; a scrolled grid of 50 product cards cut by the list's mask (frame,
// photo, vendor logo, name, vendor, prices with the old one struck through, hearts,
// tag chips, discount badge, ribbon, favourite mark and a buy button, each card in
// nested groups); and the tab bar. Four atlases (frames and panels, icons, buttons
// and badges, product photos) and the font's page are used in the order the layout
// draws them, so they interleave throughout. OBJECTS display objects draw.
class BenchScreen {
public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 960;
    static constexpr int OBJECTS = 1500;

    BenchScreen();
    // Fills the root (and registers the screen's font).
    void build(tulvane::platform::gpu::GpuRoot& root);
    // What a frame of the screen in use changes: the grid's rows (scrolled by moving
    // them), and the first currency's label (a count that goes up).
    const std::shared_ptr<tulvane::platform::gpu::GpuGroup>& rows() const { return rows_; }
    const std::shared_ptr<tulvane::platform::gpu::GpuTextLabel>& counter() const {
        return counter_;
    }
    // The product photos of the grid's first row, of the last screen built.
    const std::vector<std::shared_ptr<tulvane::platform::gpu::GpuPicture>>& firstRowPhotos() const {
        return firstRowPhotos_;
    }

private:
    using TexturePtr = std::shared_ptr<tulvane::platform::gpu::GpuTexture>;

    // The atlases' regions lie on a grid of 64x64 cells.
    TexturePtr cell(int atlas, int index) const;

    std::vector<TexturePtr> atlases_;
    std::shared_ptr<tulvane::platform::gpu::GpuBitmapFont> font_;
    std::shared_ptr<tulvane::platform::gpu::GpuGroup> rows_;
    std::shared_ptr<tulvane::platform::gpu::GpuTextLabel> counter_;
    std::vector<std::shared_ptr<tulvane::platform::gpu::GpuPicture>> firstRowPhotos_;
};
