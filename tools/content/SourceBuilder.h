#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContentPackage.h"
#include "SourceNode.h"
#include "platform/display/DisplayMatrix.h"
#include "platform/display/DisplayNode.h"
#include "platform/display/TimelineClip.h"
#include "platform/display/VectorDrawing.h"

namespace tulvane::content {

// Turns a content source into its package: the authored clips of every symbol on the
// runtime's own display list, as the exporter reads them. Every fault throws a
// ContentError naming the file, the line and the symbol.
//
// The source's language (two spaces per level; "# " comments; quoted words keep blanks):
//   package KEY [scale S] [fps N]
//   picture NAME W H [ship [PATH]] drawing lines below; "ship" also writes it as a file
//                                  (PATH below the package folder, else NAME.png)
//   symbol NAME [frames N]         a symbol of the package (always a timeline)
//   define NAME [frames N]         a symbol only used inside others
// Inside a symbol, or a part of kind "clip":
//   scene NAME FRAMES              scenes in order; labels below a scene belong to it
//   label NAME FRAME               frame within its scene; "stop..." labels stop there
//   part NAME KIND ARGS... [at X Y] [on FIRST-LAST]     NAME "-" leaves it unnamed
// Part kinds: shape, sprite, clip [frames N], use SYMBOL, bitmap PICTURE,
//   text|field|input W H, button, progressbar, tabbar, togglepanel, slider,
//   pageindicator, scrolllist W H, scrolltext W H, imageholder W H, tile,
//   scale9 X Y W H.
// Inside a part: drawing lines (shape, sprite and the control kinds; a sprite's own
//   drawing lies under its parts), parts (sprites and controls), "prop NAME VALUE",
//   "scale SX [SY]", "rotation DEGREES", "alpha A", "key FRAME [x V] [y V] [sx V]
//   [sy V] [rotation D] [alpha A] [tween]" on a timeline, and for texts "font NAME",
//   "size PX", "color #RRGGBB", "align WHERE", "bold", "string TEXT",
//   "filter KIND [NAME=NUMBER]..." (glow, dropShadow, blur...).
// Drawing lines: fill #RRGGBB [ALPHA], gradient linear X0 Y0 X1 Y1 STOPS...,
//   gradient radial X Y R STOPS... (each stop RATIO:#RRGGBB[:ALPHA]), line T #RRGGBB
//   [ALPHA], rect X Y W H, roundrect X Y W H R, ellipse X Y W H, circle X Y R, move X Y,
//   lineto X Y, curve CX CY X Y, end.
class SourceBuilder {
public:
    static ContentPackage Build(const std::string& text, const std::string& file);

private:
    SourceBuilder(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void fail(const SourceNode& node, const std::string& message) const;
    double number(const SourceNode& node, std::size_t index) const;
    int whole(const SourceNode& node, std::size_t index) const;
    std::uint32_t colour(const SourceNode& node, const std::string& word) const;
    const std::string& word(const SourceNode& node, std::size_t index) const;
    const std::string& plainName(const SourceNode& node, std::size_t index) const;
    std::string shipPath(const SourceNode& node, std::size_t index) const;

    void readPackage(const std::vector<SourceNode>& roots);
    std::shared_ptr<platform::display::PixelData> drawPicture(const SourceNode& node);
    bool draw(platform::display::VectorDrawing& g, const SourceNode& line) const;
    std::shared_ptr<platform::display::TimelineClip> buildTimeline(const SourceNode& node,
                                                                   int frames);
    std::shared_ptr<platform::display::DisplayNode> buildPart(
        const SourceNode& node, const platform::display::TimelineClip* on);
    std::shared_ptr<platform::display::DisplayNode> instantiate(const SourceNode& at,
                                                                const std::string& symbol);
    void applyTextLine(platform::display::DisplayNode& text, const SourceNode& line) const;
    std::string autoName();

    std::string file_;
    ContentPackage package_;
    std::map<std::string, const SourceNode*> definitions_;
    std::vector<std::string> building_;  // symbols being built, innermost last
    int unnamed_ = 0;
};

}  // namespace tulvane::content
