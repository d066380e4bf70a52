#pragma once

#include <deque>
#include <memory>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ScrollMotion.h"
#include "platform/gpu/GpuClock.h"
#include "platform/gpu/GpuTween.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::controls {

// A control that shows part of a larger content through its box and scrolls it. The
// content is drawn, and touched, only inside the box.
//
// Touch interaction: a touch that moves more than DRAG_THRESHOLD along an axis that
// scrolls drags the content and claims the touch (a row under it then gets no tap);
// let go, it is thrown on and slows down, or, with page snapping, glides to a page
// (pages are the box's size): the nearest one, or the next one in the direction of a
// release faster than PAGE_TURN_SPEED. A touch while the content moves stops it and
// is claimed at once. Mouse interaction: the content is not dragged; the scroll bar's
// thumb is. Motions run on the animation clock of the current GPU display; without
// one they end at once where they would end.
//
// The scroll bar is a thumb skin at the right edge, as long as the box's share of the
// content, placed by the vertical position; it shows always (fixed), while the content
// moves and fading after (floating), or never (hidden), and never while there is
// nothing to scroll.
class ScrollingPane : public ControlBase {
public:
    enum class Interaction { Touch, Mouse };
    enum class BarShowing { Floating, Fixed, Hidden };
    using NodePtr = std::shared_ptr<gpu::GpuNode>;

    static constexpr double DRAG_THRESHOLD = 6;
    static constexpr double PAGE_TURN_SPEED = 250;
    static constexpr double SETTLE_SECONDS = 0.3;
    static constexpr double BAR_FADE_SECONDS = 0.3;
    // How far back the speed of a release is measured.
    static constexpr double SPEED_WINDOW_SECONDS = 0.1;

    ScrollingPane();
    ~ScrollingPane() override;

    double scrollX() const { return scroll_.x; }
    double scrollY() const { return scroll_.y; }
    double maxScrollX() const;
    double maxScrollY() const;
    // Kept within 0..max; stops a motion under way.
    void scrollTo(double x, double y);

    bool scrollsHorizontally() const { return horizontal_; }
    bool scrollsVertically() const { return vertical_; }
    void setScrollAxes(bool horizontal, bool vertical);
    bool pageSnap() const { return pageSnap_; }
    void setPageSnap(bool on) { pageSnap_ = on; }
    Interaction interaction() const { return interaction_; }
    void setInteraction(Interaction mode) { interaction_ = mode; }
    BarShowing barShowing() const { return barShowing_; }
    void setBarShowing(BarShowing showing);
    const NodePtr& barThumb() const { return thumb_; }
    void setBarThumb(NodePtr thumb);

    // A drag, throw or glide is under way.
    bool moving() const;
    bool dragging() const { return dragging_ || thumbDragging_; }

    // After every change of the scroll position.
    platform::Signal<> scrolled;

    void dispose() override;

protected:
    // What scrolls: place content in it in content coordinates.
    gpu::GpuGroup& content() { return *layer_; }
    void setContentSize(double width, double height);
    double contentWidth() const { return contentWidth_; }
    double contentHeight() const { return contentHeight_; }
    double viewWidth() const { return boxWidth().value_or(0); }
    double viewHeight() const { return boxHeight().value_or(0); }
    // After the scroll position changed (before `scrolled`).
    virtual void scrollChanged() {}
    // Sizes the view, keeps the position within range, places the bar. Kinds that lay
    // out more call this first.
    void layout() override;

private:
    struct Sample {
        double time;
        gpu::GpuPoint scroll;
    };

    void setScroll(const gpu::GpuPoint& scroll);
    void onTouch(const gpu::GpuTouchEvent& event);
    void beginTouch(const gpu::GpuTouch& touch);
    void moveTouch(const gpu::GpuTouch& touch);
    void endTouch();
    void release(const gpu::GpuPoint& velocity);
    gpu::GpuPoint pageTarget(const gpu::GpuPoint& velocity) const;
    gpu::GpuPoint releaseVelocity() const;
    void startMotion();
    void motionRested();
    void placeBar();
    void showBar();
    void fadeBar();
    void stopFade();
    static double Now();
    gpu::GpuClock* clock() const;

    std::shared_ptr<gpu::GpuGroup> view_ = std::make_shared<gpu::GpuGroup>();
    std::shared_ptr<gpu::GpuGroup> layer_ = std::make_shared<gpu::GpuGroup>();
    NodePtr thumb_;
    // The motion and the fade are held by the clock; what they call back checks that
    // the pane is still there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<ScrollMotion> motion_;
    std::shared_ptr<gpu::GpuTween> fade_;
    gpu::GpuPoint scroll_;
    double contentWidth_ = 0, contentHeight_ = 0;
    double maskWidth_ = -1, maskHeight_ = -1;
    bool horizontal_ = false, vertical_ = true;
    bool pageSnap_ = false;
    Interaction interaction_ = Interaction::Touch;
    BarShowing barShowing_ = BarShowing::Floating;

    int touchId_ = -1;
    bool dragging_ = false, thumbDragging_ = false;
    gpu::GpuPoint pressLocal_, dragStartLocal_, dragStartScroll_;
    std::deque<Sample> samples_;
};

}  // namespace tulvane::platform::controls
