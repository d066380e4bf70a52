#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/TapTracker.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::controls {

// A row of one symbol per page, `gap` apart, the current page's symbol from the
// current-page maker and the others from the other maker (a maker that gives nothing
// leaves a gap-wide place). Switched on, a tap on a symbol goes to its page.
class PageDots : public ControlBase {
public:
    using NodePtr = std::shared_ptr<gpu::GpuNode>;
    using SymbolMaker = std::function<NodePtr()>;

    PageDots();

    int pageCount() const { return pageCount_; }
    void setPageCount(int count);
    int page() const { return page_; }
    // Kept within the pages.
    void setPage(int page);
    double gap() const { return gap_; }
    void setGap(double gap);
    void setSymbolMakers(SymbolMaker current, SymbolMaker other);
    const std::vector<NodePtr>& symbols() const { return symbols_; }

    platform::Signal<> change;

protected:
    void layout() override;

private:
    void onTouch(const gpu::GpuTouchEvent& event);

    int pageCount_ = 0, page_ = 0;
    double gap_ = 0;
    SymbolMaker current_, other_;
    std::vector<NodePtr> symbols_;
    TapTracker tracker_;
};

}  // namespace tulvane::platform::controls
