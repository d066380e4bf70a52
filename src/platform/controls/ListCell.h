#pragma once

#include <memory>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ListItem.h"
#include "platform/controls/TapTracker.h"
#include "platform/controls/TextFormat.h"
#include "platform/gpu/GpuTextLabel.h"

namespace tulvane::platform::controls {

class ItemList;

// One row of a list, showing one item: by default a background and a one-line label
// with the item's text (the label exists once something asks for it, so that kinds
// that show their item otherwise are not measured with it). Kinds of rows derive from it and show
// their item their own way when `dataChanged` tells them. A list reuses its rows: a row that
// scrolls out of view is given another item. A tap on a row picks its item in the list.
class ListCell : public ControlBase {
public:
    using NodePtr = std::shared_ptr<gpu::GpuNode>;

    ListCell();

    const ListItem& data() const { return data_; }
    // The item's index in the list (-1 before the list gave it one).
    int index() const { return index_; }
    ItemList* owner() const { return owner_; }
    bool selected() const { return selected_; }

    const NodePtr& background() const { return background_; }
    void setBackground(NodePtr background);
    const std::shared_ptr<gpu::GpuTextLabel>& label();
    void setTextFormat(const TextFormat& format);

    // The list's side.
    void bind(ItemList* owner, int index, ListItem data);
    // The list goes: a row kept elsewhere picks nothing after that.
    void forgetOwner() { owner_ = nullptr; }
    void setSelected(bool on);

protected:
    // The item or index changed: the default shows the item's text.
    virtual void dataChanged();
    virtual void selectedChanged() {}
    // The label fills the row's box, or the background without a box, or else is as
    // large as its text.
    void layout() override;

private:
    void onTouch(const gpu::GpuTouchEvent& event);

    ItemList* owner_ = nullptr;
    int index_ = -1;
    ListItem data_;
    bool selected_ = false;
    NodePtr background_;
    std::shared_ptr<gpu::GpuTextLabel> label_;
    TapTracker tracker_;
};

}  // namespace tulvane::platform::controls
