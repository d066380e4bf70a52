#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/datatypes/Point.h"
#include "platform/display/DisplayFilter.h"
#include "platform/display/TextBox.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

// A short piece of HTML with tappable links on the GPU stage: laid out in an
// off-screen text field of the runtime's display list, drawn into one bitmap, cut into
// slices of at most 2048 rows and shown as one GPU picture each.
//
// A tap that ends on the text of a definition (`dfn` with a `title`) opens the title
// with the system when it is a web address beginning "http://" or a mail address
// beginning "mailto:" (checked whole first), and otherwise calls the link callback
// with the tap's place and the title.
//
// Nothing is drawn before the field first joins the GPU stage; from then on every
// change redraws at once, on the stage or off it. Setting what is already set changes
// nothing, so it draws nothing either.
class HTMLTextField : public platform::gpu::GpuGroup {
public:
    static constexpr int SLICE_ROWS = 2048;
    using DefinitionCallback = std::function<void(const Point& where, const std::string& title)>;

    explicit HTMLTextField(DefinitionCallback onClickDefinitionCB,
                           platform::gpu::GpuTextLabel* replaceTextField = nullptr);
    ~HTMLTextField() override;

    const std::string& HTMLtext() const { return _text; }
    void setHTMLtext(const std::string& html);
    const platform::display::TextFormat& defaultTextFormat() const { return _textFormat; }
    // Size and leading are in GPU units; the colour becomes `textColor` too.
    void setDefaultTextFormat(const platform::display::TextFormat& format);
    const std::map<std::string, platform::display::TextFormat>& styleSheet() const {
        return _textStyleSheet;
    }
    void setStyleSheet(std::map<std::string, platform::display::TextFormat> sheet);
    const std::string& autoSize() const { return _autoSize; }
    void setAutoSize(const std::string& mode);

    double width() const override { return _width; }
    void setWidth(double w) override;
    // The total height of the slices shown.
    double height() const override { return _height; }
    void setHeight(double h) override;

    bool multiline() const { return _multiline; }
    void setMultiline(bool on);
    bool embedFont() const { return _embedFonts; }
    void setEmbedFonts(bool on);
    bool displayAsPassword() const { return _displayAsPassword; }
    void setDisplayAsPassword(bool on);
    const std::vector<platform::display::DisplayFilter>& filters() const { return _filters; }
    void setFilters(std::vector<platform::display::DisplayFilter> filters);
    bool condenseWhite() const { return _condenseWhite; }
    void setCondenseWhite(bool on);
    std::uint32_t textColor() const { return _textColor; }
    void setTextColor(std::uint32_t rgb);
    bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool on);
    const std::string& antiAliasType() const { return _antiAliasType; }
    void setAntiAliasType(const std::string& type);

    std::size_t length() const { return _textfield.length(); }
    const DefinitionCallback& onClickDefinitionCB() const { return _onClickDefinitionCB; }
    void setOnClickDefinitionCB(DefinitionCallback cb) { _onClickDefinitionCB = std::move(cb); }
    double getCharWidth(int index) const;
    double getCharHeight(int index) const;
    Point measureText() const { return Point(_width, _height); }

    void draw();
    void dispose() override;

    // The field joined or left the GPU stage. A frame of the stage finds out by itself;
    // whoever puts the field on a stage may also say so at once.
    void addedToStage();
    void removedFromStage();
    // A touch on the stage (what the field hears once it has joined it).
    void onStageTouch(const platform::gpu::GpuTouchEvent& event);

    // Once per slice picture that joins the stage, after its height counts.
    platform::Signal<> change;

    const std::vector<std::shared_ptr<platform::gpu::GpuPicture>>& slices() const {
        return _snapshots;
    }
    // How many times the text was drawn into a bitmap.
    int drawCount() const { return drawCount_; }
    const platform::display::TextBox& offScreenField() const { return _textfield; }

private:
    void changed();
    void watchStage();
    void checkStage();
    void joinPendingSlices();
    void listenToStageTouches(bool on);

    platform::display::TextBox _textfield;
    std::string _text;
    platform::display::TextFormat _textFormat;
    double _width = 100;
    double _height = 0;
    double _scale = 1;
    std::vector<std::shared_ptr<platform::gpu::GpuPicture>> _snapshots;
    bool _multiline = true;
    bool _embedFonts = false;
    bool _wordWrap = true;
    std::string _antiAliasType = "advanced";
    DefinitionCallback _onClickDefinitionCB;
    std::string _autoSize = "left";
    bool _displayAsPassword = false;
    std::vector<platform::display::DisplayFilter> _filters;
    bool _condenseWhite = false;
    std::uint32_t _textColor = 0x000000;
    bool _isAddedToStage = false;
    std::map<std::string, platform::display::TextFormat> _textStyleSheet;

    bool onStage_ = false;
    bool drawnCurrent_ = false;
    int drawCount_ = 0;
    std::vector<std::shared_ptr<platform::gpu::GpuPicture>> pending_;
    // Weak: the root holds the field while it is on the stage.
    std::weak_ptr<platform::gpu::GpuRoot> stageRoot_;
    platform::Signal<double>::Id frameHook_ = 0;
    platform::Signal<const platform::gpu::GpuTouchEvent&>::Id touchHook_ = 0;
};

}  // namespace tulvane
