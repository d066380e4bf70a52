/*
 * Turns touches into a scroll position and shows it by moving a content layer inside a masked
 * view. Drags, thumb drags, direct calls and motion steps meet in setScroll(), which clamps the
 * position, moves the layer, places the bar and tells the listeners. One touch at a time runs
 * through beginTouch(), moveTouch() and endTouch(); its release leads to a page glide, a fling or
 * rest. The motion then steps on the display's clock, and coming to rest fades a floating bar.
 */
#include "platform/controls/ScrollingPane.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/TapTracker.h"
#include "platform/controls/TouchClaim.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuQuad.h"

namespace tulvane::platform::controls {

using gpu::GpuPoint;
using gpu::GpuTouch;

namespace {

// The shortest thumb, so that it stays something to see and to grab.
constexpr double kMinThumb = 20;
// Without a clock a motion runs to its end at once, in steps of a display frame, as far
// as this many of them.
constexpr int kMaxSettleSteps = 2000;

}  // namespace

ScrollingPane::ScrollingPane() {
    addChild(view_);
    view_->addChild(layer_);
    std::weak_ptr<bool> alive = alive_;
    motion_ = std::make_shared<ScrollMotion>([this, alive](const GpuPoint& p) {
        if (!alive.expired()) setScroll(p);
    });
    motion_->rested = [this, alive] {
        if (!alive.expired()) motionRested();
    };
    touched.connect([this](const gpu::GpuTouchEvent& e) { onTouch(e); });
}

ScrollingPane::~ScrollingPane() {
    // Goes first, so that a motion callback arriving during the rest of the teardown finds the
    // token expired.
    alive_.reset();
    motion_->halt();
    if (auto* c = clock()) {
        c->leave(motion_.get());
        if (fade_) c->leave(fade_.get());
    }
    TouchClaim::ReleaseAll(this);
}

gpu::GpuClock* ScrollingPane::clock() const {
    auto* display = gpu::GpuDisplay::Current();
    return display ? &display->clock() : nullptr;
}

double ScrollingPane::Now() {
    auto* display = gpu::GpuDisplay::Current();
    return display ? display->clock().elapsed() : 0;
}

double ScrollingPane::maxScrollX() const {
    return std::max(0.0, contentWidth_ - viewWidth());
}

double ScrollingPane::maxScrollY() const {
    return std::max(0.0, contentHeight_ - viewHeight());
}

void ScrollingPane::setScrollAxes(bool horizontal, bool vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
}

void ScrollingPane::setBarShowing(BarShowing showing) {
    barShowing_ = showing;
    if (thumb_) {
        // A running fade has to end before the alpha is set: its next step would lower it again,
        // and its completion would hide the thumb.
        stopFade();
        thumb_->setAlpha(1);
        thumb_->setVisible(showing == BarShowing::Fixed ||
                           (showing == BarShowing::Floating && moving()));
    }
    // Has the last word on visibility: it hides a thumb shown just above when there is nothing to
    // scroll.
    placeBar();
}

void ScrollingPane::setBarThumb(NodePtr thumb) {
    stopFade();
    if (thumb_ && thumb_->parent() == this) removeChild(thumb_.get());
    thumb_ = std::move(thumb);
    if (thumb_) {
        addChild(thumb_);
        setBarShowing(barShowing_);
    }
}

void ScrollingPane::setContentSize(double width, double height) {
    contentWidth_ = std::max(0.0, width);
    contentHeight_ = std::max(0.0, height);
    // Smaller content can leave the position past its end: in a box 100 high, content cut from 500
    // to 250 pulls a position of 300 back to 150. The bar is placed separately because setScroll()
    // returns early when the position stays, while the thumb's length may still change.
    setScroll(scroll_);
    placeBar();
}

void ScrollingPane::layout() {
    const double w = viewWidth(), h = viewHeight();
    // A new mask is made only for a new box size. The stored size starts at -1, so the first
    // layout sets a mask even for a pane without a box, whose size counts as 0.
    if (w != maskWidth_ || h != maskHeight_) {
        maskWidth_ = w;
        maskHeight_ = h;
        view_->setMask(std::make_shared<gpu::GpuQuad>(w, h));
    }
    setScroll(scroll_);
    placeBar();
}

void ScrollingPane::scrollTo(double x, double y) {
    motion_->halt();
    // Without leaving the motion behind, its next step would overwrite the position set here.
    if (auto* c = clock()) c->leave(motion_.get());
    setScroll(GpuPoint{x, y});
}

void ScrollingPane::setScroll(const GpuPoint& wanted) {
    const GpuPoint next{std::clamp(wanted.x, 0.0, maxScrollX()),
                        std::clamp(wanted.y, 0.0, maxScrollY())};
    // Listeners hear of real changes only, and one that sets the same position again ends here
    // instead of looping.
    if (next == scroll_) return;
    scroll_ = next;
    layer_->setPosition(-scroll_.x, -scroll_.y);
    scrollChanged();
    placeBar();
    scrolled.emit();
}

bool ScrollingPane::moving() const {
    return dragging_ || thumbDragging_ || motion_->active();
}

void ScrollingPane::onTouch(const gpu::GpuTouchEvent& event) {
    if (!enabled()) return;
    // While a touch is followed, a second finger is ignored; -1 means that none is followed.
    if (touchId_ < 0) {
        if (const GpuTouch* began = event.touch(GpuTouch::Phase::Began)) beginTouch(*began);
        return;
    }
    for (const GpuTouch& t : event.touches()) {
        if (t.id != touchId_) continue;
        if (t.phase == GpuTouch::Phase::Moved) {
            moveTouch(t);
        } else if (t.phase == GpuTouch::Phase::Ended) {
            // The lifting point counts as a last move, so its distance and time enter the release
            // speed.
            moveTouch(t);
            endTouch();
        }
        return;
    }
}

// Records the press and claims the touch at once only when it grabs the thumb or lands on moving
// content. Otherwise it stays unclaimed, and moveTouch() decides later whether it becomes a drag.
void ScrollingPane::beginTouch(const GpuTouch& touch) {
    touchId_ = touch.id;
    pressLocal_ = globalToLocal(touch.global);
    dragStartLocal_ = pressLocal_;
    dragStartScroll_ = scroll_;
    dragging_ = thumbDragging_ = false;
    samples_.clear();
    if (interaction_ == Interaction::Mouse && thumb_ && thumb_->visible() &&
        TapTracker::IsUnder(*thumb_, touch.global)) {
        thumbDragging_ = true;
    } else if (motion_->active()) {
        // A touch that stops the content is no tap on what lies under it.
        dragging_ = interaction_ == Interaction::Touch;
    } else {
        return;
    }
    motion_->halt();
    if (auto* c = clock()) c->leave(motion_.get());
    TouchClaim::Claim(touchId_, this);
    samples_.push_back(Sample{Now(), scroll_});
    showBar();
}

void ScrollingPane::moveTouch(const GpuTouch& touch) {
    const GpuPoint local = globalToLocal(touch.global);
    if (thumbDragging_) {
        // The thumb travels the box height less its own length, and that travel stands for the
        // whole scroll range. With a box of 200, content of 1000 and a thumb of 40, 160 of travel
        // covers 800, so moving the thumb by 10 scrolls by 50. A thumb that fills the box has no
        // travel and would divide by zero.
        const double track = viewHeight() - (thumb_ ? thumb_->height() : 0);
        if (track > 0)
            setScroll(GpuPoint{scroll_.x, dragStartScroll_.y + (local.y - dragStartLocal_.y) *
                                                                   maxScrollY() / track});
    } else {
        if (interaction_ != Interaction::Touch) return;
        if (!dragging_) {
            const double dx = local.x - pressLocal_.x, dy = local.y - pressLocal_.y;
            if (!(horizontal_ && std::abs(dx) > DRAG_THRESHOLD) &&
                !(vertical_ && std::abs(dy) > DRAG_THRESHOLD))
                return;
            dragging_ = true;
            // The drag is measured from here rather than from the press, so the content does not
            // jump by the threshold distance.
            dragStartLocal_ = local;
            dragStartScroll_ = scroll_;
            TouchClaim::Claim(touchId_, this);
            samples_.push_back(Sample{Now(), scroll_});
            showBar();
            return;
        }
        setScroll(
            GpuPoint{horizontal_ ? dragStartScroll_.x - (local.x - dragStartLocal_.x) : scroll_.x,
                     vertical_ ? dragStartScroll_.y - (local.y - dragStartLocal_.y) : scroll_.y});
    }
    const double now = Now();
    samples_.push_back(Sample{now, scroll_});
    // Two samples stay however old they are, since a speed needs a pair; releaseVelocity() applies
    // the time window again.
    while (samples_.size() > 2 && samples_.front().time < now - SPEED_WINDOW_SECONDS)
        samples_.pop_front();
}

// Averages the speed over the window before the last sample: from 100 to 130 in 0.1 s gives 300 a
// second. The samples hold clamped positions, so pushing against an end adds no speed. Without a
// display the times are all 0, and the result is zero.
GpuPoint ScrollingPane::releaseVelocity() const {
    if (samples_.size() < 2) return {};
    const Sample& last = samples_.back();
    const Sample* first = &samples_.front();
    for (const Sample& s : samples_)
        if (s.time >= last.time - SPEED_WINDOW_SECONDS) {
            first = &s;
            break;
        }
    const double dt = last.time - first->time;
    if (dt <= 0) return {};
    return GpuPoint{horizontal_ ? (last.scroll.x - first->scroll.x) / dt : 0,
                    vertical_ ? (last.scroll.y - first->scroll.y) / dt : 0};
}

void ScrollingPane::endTouch() {
    const int id = touchId_;
    touchId_ = -1;
    if (!dragging_ && !thumbDragging_) return;
    // A released thumb throws nothing; with page snapping the content still settles on the nearest
    // page.
    const GpuPoint velocity = thumbDragging_ ? GpuPoint{} : releaseVelocity();
    dragging_ = thumbDragging_ = false;
    TouchClaim::Release(id, this);
    release(velocity);
}

// With pages of 100 and a position of 230, a slow release goes to 200, a fast one forward to 300
// and a fast one back to 200. From exactly 200 the fast ones reach 300 and 100, which is why floor
// and ceil are used. The clamp lets a partial last page end at the scroll limit.
GpuPoint ScrollingPane::pageTarget(const GpuPoint& velocity) const {
    const auto axis = [](bool on, double scroll, double page, double v, double max) {
        if (!on || page <= 0) return scroll;
        const double p = scroll / page;
        double t = std::round(p);
        if (v > PAGE_TURN_SPEED)
            t = std::floor(p) + 1;
        else if (v < -PAGE_TURN_SPEED)
            t = std::ceil(p) - 1;
        return std::clamp(t * page, 0.0, max);
    };
    return GpuPoint{axis(horizontal_, scroll_.x, viewWidth(), velocity.x, maxScrollX()),
                    axis(vertical_, scroll_.y, viewHeight(), velocity.y, maxScrollY())};
}

void ScrollingPane::release(const GpuPoint& velocity) {
    if (pageSnap_) {
        const GpuPoint target = pageTarget(velocity);
        // No motion starts here to report its rest, so the bar's fade is asked for directly.
        if (target == scroll_) return motionRested();
        motion_->glide(scroll_, target, SETTLE_SECONDS);
    } else {
        if (std::abs(velocity.x) < ScrollMotion::REST_SPEED &&
            std::abs(velocity.y) < ScrollMotion::REST_SPEED)
            return motionRested();
        motion_->fling(scroll_, velocity, GpuPoint{maxScrollX(), maxScrollY()});
    }
    startMotion();
}

void ScrollingPane::startMotion() {
    if (auto* c = clock()) {
        c->join(motion_);
        return;
    }
    // With no clock the motion is played out here and still calls back at each step. The step
    // limit, about 33 seconds of motion, keeps the loop finite.
    for (int i = 0; i < kMaxSettleSteps && motion_->active(); ++i) motion_->advanceTime(1.0 / 60);
    motion_->halt();
}

void ScrollingPane::motionRested() {
    fadeBar();
}

void ScrollingPane::placeBar() {
    if (!thumb_) return;
    const double w = viewWidth(), h = viewHeight();
    if (barShowing_ == BarShowing::Hidden || maxScrollY() <= 0 || h <= 0) {
        thumb_->setVisible(false);
        return;
    }
    if (barShowing_ == BarShowing::Fixed) thumb_->setVisible(true);
    // The thumb is as long as the box's share of the content, but at least 20, or the box height
    // if that is less. A box of 200 gives 40 for content of 1000, and 20 instead of 5 for content
    // of 8000. The check above keeps the divisors here above zero.
    const double length = std::max(std::min(h, kMinThumb), h * h / contentHeight_);
    thumb_->setHeight(length);
    const double y = (h - length) * scroll_.y / maxScrollY();
    const gpu::GpuRect at = thumb_->bounds(this);
    thumb_->setPosition(thumb_->x() + (w - at.right()), thumb_->y() + (y - at.y));
}

void ScrollingPane::showBar() {
    if (!thumb_ || barShowing_ != BarShowing::Floating) return;
    stopFade();
    thumb_->setAlpha(1);
    thumb_->setVisible(maxScrollY() > 0);
}

void ScrollingPane::fadeBar() {
    if (!thumb_ || barShowing_ != BarShowing::Floating) return;
    stopFade();
    // Held weakly, so a fade neither keeps a replaced thumb alive nor touches one that is gone.
    std::weak_ptr<gpu::GpuNode> thumb = thumb_;
    auto* c = clock();
    if (!c) {
        thumb_->setVisible(false);
        return;
    }
    fade_ = std::make_shared<gpu::GpuTween>(BAR_FADE_SECONDS, "easeOut");
    fade_->animate(thumb_->alpha(), 0, [thumb](double a) {
        if (auto t = thumb.lock()) t->setAlpha(a);
    });
    fade_->onComplete = [thumb] {
        if (auto t = thumb.lock()) t->setVisible(false);
    };
    c->join(fade_);
}

void ScrollingPane::stopFade() {
    if (!fade_) return;
    if (auto* c = clock()) c->leave(fade_.get());
    fade_.reset();
}

void ScrollingPane::dispose() {
    // Scrolling to the present position serves to halt the motion and take it off the clock.
    scrollTo(scroll_.x, scroll_.y);
    stopFade();
    TouchClaim::ReleaseAll(this);
    touchId_ = -1;
    dragging_ = thumbDragging_ = false;
    ControlBase::dispose();
}

}  // namespace tulvane::platform::controls
