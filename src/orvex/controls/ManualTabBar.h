#pragma once

#include "platform/controls/TabRow.h"

namespace tulvane::orvex {

// The tab bar of clip data: its tabs are the authored buttons, which keep their
// authored places; the tab maker hands them out from the last authored one backwards,
// so the last authored button is tab 0.
class ManualTabBar : public platform::controls::TabRow {
public:
    int selectedIndex() const { return selected(); }
    void setSelectedIndex(int index) { setSelected(index); }

protected:
    void placeTabs() override {}
};

}  // namespace tulvane::orvex
