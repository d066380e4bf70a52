#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/Point.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/ui/UiComponentGroup.h"
#include "platform/display/DisplayKeyEvent.h"
#include "platform/display/DisplayPointerEvent.h"
#include "platform/display/InteractiveNode.h"
#include "platform/display/TextBox.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

class Button;

// A slider on a clip with a "track" and a thumb "btnSlider": the thumb stands at a
// fraction of the track's length (from 0 to 1, held within the allowed fractions), and
// the value is the range's minimum plus that fraction of the range. Pressing the track
// moves the thumb there and drags it; pressing the thumb drags it; the optional buttons
// "btnInc" and "btnDec" step the fraction; the optional text fields "txtMin", "txtMax"
// and "txtValue" show the range and the value, and an editable "txtValue" takes a value
// typed into it (Enter moves the thumb).
class Slider : public UiComponentGroup {
public:
    static constexpr double DEFAULT_INC_AMOUNT = 0.1;

    explicit Slider(ClipPtr clip, Callback moveCallback = Callback(), double min = 0,
                    double max = 1, bool horizontal = true, double sigFigures = 2);
    ~Slider() override;

    void destroy() override;

    void setIncAmount(double amount) { mIncAmount = amount; }
    void setSigFigures(double places);
    void setRange(double min, double max);
    void setValue(double val, bool update, bool doCallback = true);
    double value() const;
    void setValue(double val) { setValue(val, true); }
    // -1 stands for the range's own end; the allowed fractions become those of the
    // two values when the second is not below the first.
    void setSliderRange(double minVal = -1, double maxVal = -1);
    void setupButtons(std::unique_ptr<Button> incButton, std::unique_ptr<Button> decButton);
    void setupTextFields(std::unique_ptr<Button> decButton, std::unique_ptr<Button> incButton);

    double fraction() const { return mSliderValue; }
    bool dragging() const { return mDown; }

protected:
    void updateValue(bool doCallback);
    void stepUp();
    void stepDown();

private:
    using PointerHook = platform::Signal<const platform::display::DisplayPointerEvent&>::Id;

    // The fraction of a value of the range; none for a range of no length.
    std::optional<double> fractionOf(double val) const;
    double along(const platform::display::DisplayPoint& p) const;
    double trackLength() const;
    void startDrag(const platform::display::DisplayPointerEvent& event, bool onThumb);
    void dragTo(const platform::display::DisplayPoint& stagePoint);
    void endDrag();
    void hookStage();
    void unhookStage();
    void onValueClicked();
    void onValueChanged();
    void onValueKey(const platform::display::DisplayKeyEvent& event);
    std::string shown(double number) const;

    double mSliderValue = 0.5;
    double mMin;
    double mMax;
    double mSliderMin = 0;
    double mSliderMax = 1;
    bool mHorizontal;
    double mIncAmount = DEFAULT_INC_AMOUNT;
    std::int32_t mSigFigures;
    bool mDown = false;
    Callback mMoveCallback;
    Point mDragOffset;

    std::shared_ptr<platform::display::InteractiveNode> mTrack;
    std::shared_ptr<platform::display::InteractiveNode> mThumb;
    std::shared_ptr<platform::display::TextBox> mValueText;
    PointerHook mTrackHook = 0, mThumbHook = 0, mValueClickHook = 0;
    platform::Signal<>::Id mValueChangeHook = 0;
    platform::Signal<const platform::display::DisplayKeyEvent&>::Id mValueKeyHook = 0;
    std::weak_ptr<platform::display::DisplayNode> mHookedStage;
    PointerHook mStageMoveHook = 0, mStageUpHook = 0;
};

}  // namespace tulvane
