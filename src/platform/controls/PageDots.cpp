/*
 * Shows one symbol per page and turns a tap on a symbol into a page change. A change of count,
 * page, gap or makers ends in layout(), which throws the symbols away and builds the row anew. A
 * symbol's index in symbols_ is its page, so layout() stores a null where a maker gives nothing
 * and onTouch() skips it.
 */
#include "platform/controls/PageDots.h"

#include <algorithm>

namespace tulvane::platform::controls {

using gpu::GpuTouch;

PageDots::PageDots() {
    touched.connect([this](const gpu::GpuTouchEvent& e) { onTouch(e); });
}

void PageDots::setPageCount(int count) {
    pageCount_ = std::max(0, count);
    // With no pages the page rests at 0. Going from 5 pages on page 4 to 3 pages leaves page 2.
    page_ = std::clamp(page_, 0, std::max(0, pageCount_ - 1));
    layout();
}

void PageDots::setPage(int page) {
    page = std::clamp(page, 0, std::max(0, pageCount_ - 1));
    if (page == page_) return;
    page_ = page;
    layout();
    change.emit();
}

void PageDots::setGap(double gap) {
    gap_ = gap;
    layout();
}

void PageDots::setSymbolMakers(SymbolMaker current, SymbolMaker other) {
    current_ = std::move(current);
    other_ = std::move(other);
    layout();
}

void PageDots::layout() {
    for (const auto& symbol : symbols_)
        if (symbol) symbol->removeFromParent(true);
    symbols_.clear();
    double x = 0;
    for (int i = 0; i < pageCount_; ++i) {
        const SymbolMaker& maker = i == page_ ? current_ : other_;
        NodePtr symbol = maker ? maker() : nullptr;
        symbols_.push_back(symbol);
        if (!symbol) {
            x += gap_;
            continue;
        }
        addChild(symbol);
        const gpu::GpuRect at = symbol->bounds(this);
        // The drawn bounds need not start at the symbol's own x: with x 0 and bounds from -5, a
        // place of 20 gives 25.
        symbol->setPosition(symbol->x() + x - at.x, symbol->y() - at.y);
        x += at.width + gap_;
    }
}

void PageDots::onTouch(const gpu::GpuTouchEvent& event) {
    if (!enabled()) return;
    if (tracker_.handle(*this, event) != TapTracker::Outcome::Tapped) return;
    const GpuTouch* ended = event.touch(GpuTouch::Phase::Ended);
    if (!ended) return;
    const gpu::GpuPoint local = globalToLocal(ended->global);
    for (std::size_t i = 0; i < symbols_.size(); ++i) {
        if (!symbols_[i]) continue;
        const gpu::GpuRect at = symbols_[i]->bounds(this);
        if (local.x >= at.x && local.x < at.right()) {
            setPage(static_cast<int>(i));
            return;
        }
    }
}

}  // namespace tulvane::platform::controls
