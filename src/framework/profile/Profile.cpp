/*
 * Runs the profiler overlay: graphs of frame rate and private memory, and slice graphs of the time
 * and memory spent in named sections. The display methods build each graph once, hang it under
 * `uiRoot` and connect a single frame hook, through which `onFrame` updates them all. Between
 * frames, `openSection` and `closeSection` take marks and book the differences as slices. The
 * graphs report their own work through `selfStart` and `selfStop`, which keep separate marks so
 * that they don't overwrite those of an open section.
 */
#include "framework/profile/Profile.h"

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/profile/ProcessMemoryFigures.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

Profile::Profile() : memory_(std::make_shared<ProcessMemoryFigures>()) {}

Profile& Profile::Get() {
    static Profile instance;
    return instance;
}

void Profile::ResetForTests() {
    Profile& p = Get();
    // The hook goes first, so no frame reaches the graphs while they are taken down.
    p.unhookFrames();
    p.setEnabled(false);
    // `uiRoot` may hang in another container or directly in a display group, so both kinds of link
    // are cut.
    if (p.uiRoot.parent()) p.uiRoot.parent()->removeChild(p.uiRoot);
    if (auto* holder = p.uiRoot.node()->parent()) holder->removeChild(p.uiRoot.node().get());
    p.fpsGraph_.reset();
    p.memGraph_.reset();
    p.timeSlices_.reset();
    p.memSlices_.reset();
    p.fps_ = 0;
    p.previousFrame_ = 0;
    p.timeMark_ = kNoMark;
    p.memoryMark_ = 0;
    p.selfTimeMark_ = kNoMark;
    p.selfMemoryMark_ = kNoMark;
    p.memory_ = std::make_shared<ProcessMemoryFigures>();
}

void Profile::setMemoryFigures(std::shared_ptr<MemoryFigures> figures) {
    // Null brings back the process's own figures. The memory graph reads `memory_` at each sample,
    // so a graph already on display follows the change.
    memory_ = figures ? std::move(figures) : std::make_shared<ProcessMemoryFigures>();
}

bool Profile::inited() const {
    return fpsGraph_ || memGraph_ || hasSliceGraph();
}

// Only attaches or detaches the containers of graphs that exist; the graphs and the frame hook
// stay, so they go on updating while hidden. A graph built later is attached by its own display
// method.
void Profile::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    for (OverlayContainer* c :
         {fpsGraph_ ? &fpsGraph_->container : nullptr, memGraph_ ? &memGraph_->container : nullptr,
          timeSlices_ ? &timeSlices_->container : nullptr,
          memSlices_ ? &memSlices_->container : nullptr}) {
        if (!c) continue;
        if (on) {
            uiRoot.addChild(*c);
        } else {
            uiRoot.removeChild(*c);
        }
    }
}

void Profile::displayAll(OverlayContainer& root) {
    displayDefaults();
    root.addChild(uiRoot);
}

void Profile::displayAll(platform::display::DisplayGroup& root) {
    displayDefaults();
    // A display group knows only the sprite, so the container link has to be cut here or
    // `parent()` would go on naming the old container.
    if (uiRoot.parent()) uiRoot.parent()->removeChild(uiRoot);
    root.addChild(uiRoot.node());
}

// On a stage of 800 by 600 the memory graph sits at y 300, the time slices at x 600 with height
// 150, and the memory slices below them at y 151 with height 301.
void Profile::displayDefaults() {
    const double w = platform::Runtime::stage().width();
    const double h = platform::Runtime::stage().height();
    displayFPS(Rect{0, 0, 100, 75});
    displayMem(Rect{0, h - 300, 300, 250});
    displayTimeSlice(Rect{w - 200, 0, 200, static_cast<double>(static_cast<int>(0.25 * h))});
    displayMemSlice(
        Rect{w - 200, 0.25 * h + 1, 200, static_cast<double>(static_cast<int>(0.5 * h + 1))});
}

void Profile::displayFPS(const Rect& rect) {
    setEnabled(true);
    // A second call only switches the overlay back on; its rectangle is ignored.
    if (fpsGraph_) return;
    fpsGraph_ = std::make_unique<ProfileGraph>(
        [this] { return fps_; }, static_cast<int>(rect.width), static_cast<int>(rect.height), 1, 1,
        false, false, false, [this] { selfStart(); }, [this] { selfStop(); });
    ProfileGraph& g = *fpsGraph_;
    g.x = rect.x;
    g.y = rect.y;
    g.curVal.x = rect.x;
    g.curVal.y = rect.y;
    g.curVal.shown = true;
    g.avgVal.x = rect.x + g.width() - 20;
    g.avgVal.y = rect.y + g.height() - 15;
    g.avgVal.shown = true;
    g.present();
    // Sets the starting point for `measureFrame`, so the first frame is timed from here and not
    // from 0.
    previousFrame_ = platform::Runtime::clock().runTimerMs();
    uiRoot.addChild(g.container);
    hookFrames();
}

void Profile::displayMem(const Rect& rect) {
    setEnabled(true);
    if (memGraph_) return;
    memGraph_ = std::make_unique<ProfileGraph>(
        [this] { return memory_->privateBytes(); }, static_cast<int>(rect.width),
        static_cast<int>(rect.height), 10, 1, true, true, true, [this] { selfStart(); },
        [this] { selfStop(); });
    ProfileGraph& g = *memGraph_;
    g.x = rect.x;
    g.y = rect.y;
    g.curVal.x = rect.x;
    g.curVal.y = rect.y;
    g.curVal.shown = true;
    g.rollOverKey = true;
    g.present();
    uiRoot.addChild(g.container);
    hookFrames();
}

void Profile::displayTimeSlice(const Rect& rect) {
    setEnabled(true);
    if (timeSlices_) return;
    timeSlices_ = std::make_unique<TimeSliceGraph>(
        static_cast<int>(rect.width), static_cast<int>(rect.height), [this] { selfStart(); },
        [this] { selfStop(); });
    timeSlices_->x = rect.x;
    timeSlices_->y = rect.y;
    timeSlices_->rollOverKey = true;
    // Creates the slice that `book` fills from `selfStop`, so it is there before the first
    // measurement.
    timeSlices_->add("self", 0);
    timeSlices_->present();
    uiRoot.addChild(timeSlices_->container);
    hookFrames();
}

void Profile::displayMemSlice(const Rect& rect) {
    setEnabled(true);
    if (memSlices_) return;
    memSlices_ = std::make_unique<TimeSliceGraph>(
        static_cast<int>(rect.width), static_cast<int>(rect.height), [this] { selfStart(); },
        [this] { selfStop(); });
    memSlices_->x = rect.x;
    memSlices_->y = rect.y;
    memSlices_->rollOverKey = true;
    memSlices_->add("self", 0);
    memSlices_->present();
    uiRoot.addChild(memSlices_->container);
    hookFrames();
}

// The name is not used here: the section is booked under the one given to `closeSection`. There is
// one pair of marks, so sections cannot nest.
void Profile::openSection(const std::string&) {
    Debug::Assert(timeMark_ == kNoMark,
                  "Profile.start: a section is already open; starts and stops do not pair up",
                  Debug::LEVEL_ERROR);
    if (timeSlices_) timeMark_ = Now();
    if (memSlices_) memoryMark_ = memoryInUse();
}

void Profile::closeSection(const std::string& id) {
    if (!hasSliceGraph()) return;
    book(id, timeMark_, memoryMark_);
    // Frees the mark for the next section; the memory mark needs no clearing because the next
    // opening overwrites it.
    timeMark_ = kNoMark;
}

void Profile::removeSlice(const std::string& id) {
    if (timeSlices_) timeSlices_->remove(id);
}

void Profile::selfStart() {
    // The same test stands in `selfStop`, so with the overlay off or no slice graph neither opens
    // nor books a measurement.
    if (!enabled_ || !hasSliceGraph()) return;
    Debug::Assert(selfTimeMark_ == kNoMark,
                  "Profile.selfStart: a self measurement is already open; self starts and "
                  "stops do not pair up",
                  100);
    selfTimeMark_ = Now();
    selfMemoryMark_ = memoryInUse();
}

void Profile::selfStop() {
    if (!enabled_ || !hasSliceGraph()) return;
    book("self", selfTimeMark_, selfMemoryMark_);
    selfTimeMark_ = kNoMark;
}

void Profile::book(const std::string& id, std::uint32_t timeMark, std::uint32_t memoryMark) {
    // Unsigned subtraction stays right when the millisecond count wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms.
    if (timeSlices_) timeSlices_->add(id, Now() - timeMark);
    if (memSlices_) memSlices_->add(id, MemoryGrowth(memoryInUse(), memoryMark));
}

std::uint32_t Profile::Now() {
    return static_cast<std::uint32_t>(platform::Runtime::clock().runTimerMs());
}

std::uint32_t Profile::memoryInUse() const {
    return Lang::ToUint32(memory_->inUseBytes());
}

// Growth in units of 10000 bytes. A section that gave memory back books none: the
// graph stacks growth, and a wrapped negative count would dwarf every other bar.
std::uint32_t Profile::MemoryGrowth(std::uint32_t now, std::uint32_t mark) {
    // Read as signed, so a fall in memory comes out negative. Growth from 1000000 to 1050000 books
    // 50000 / 10000 = 5 units, and growth below 10000 bytes books 0.
    const auto growth = static_cast<std::int32_t>(now - mark);
    return growth > 0 ? static_cast<std::uint32_t>(growth / 10000) : 0u;
}

void Profile::hookFrames() {
    // Each display method calls this, and the check keeps it to one connection, so a frame is not
    // counted twice.
    if (frameEvent_) return;
    frameEvent_ = &platform::Runtime::loop().frame;
    frameHook_ = frameEvent_->connect([this] { onFrame(); });
}

void Profile::unhookFrames() {
    if (!frameEvent_) return;
    frameEvent_->disconnect(frameHook_);
    frameEvent_ = nullptr;
}

// The graphs' own frame events: the value graphs update; the slice graphs end the
// frame they saw begin (the frame loop's callbacks ran before this in the same turn)
// and begin the next.
void Profile::onFrame() {
    if (fpsGraph_) {
        // Measured before the update, so that the graph's callback returns the figure of this
        // frame.
        measureFrame();
        fpsGraph_->update();
    }
    if (memGraph_) memGraph_->update();
    for (TimeSliceGraph* graph : {timeSlices_.get(), memSlices_.get()}) {
        if (!graph) continue;
        graph->frameEnded();
        graph->frameBegan();
    }
}

void Profile::measureFrame() {
    const std::int32_t now = platform::Runtime::clock().runTimerMs();
    // A frame of 40 ms gives 1000 / 40 = 25 frames a second. At 0 ms the previous figure is kept.
    const double elapsed = static_cast<double>(static_cast<std::uint32_t>(now) -
                                               static_cast<std::uint32_t>(previousFrame_));
    previousFrame_ = now;
    // The limits themselves are reported too: exactly 10 ms counts as very short, exactly 100 ms
    // as very long.
    if (!(elapsed > 10)) {
        Debug::Assert(false, "Very short frame! " + Lang::NumberToText(elapsed) + "ms",
                      Debug::LEVEL_MESSAGE);
    }
    if (!(elapsed < 100)) {
        Debug::Assert(false, "Very long frame! " + Lang::NumberToText(elapsed) + "ms",
                      Debug::LEVEL_MESSAGE);
    }
    // Two frames within one millisecond would make the figure infinite, and the
    // graph's running average NaN for good.
    if (elapsed > 0) fps_ = 1000.0 / elapsed;
}

}  // namespace tulvane
