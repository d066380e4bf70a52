#pragma once

#include <functional>
#include <memory>

#include "platform/controls/PageDots.h"

namespace tulvane::orvex {

// The page indicator of clip data: the kit's page dots, whose symbols come from two
// factories, each giving a new display object on every call.
class PageIndicatorProxy : public platform::controls::PageDots {
public:
    using Factory = std::function<NodePtr()>;

    bool isEnabled() const { return enabled(); }
    void setIsEnabled(bool on) { setEnabled(on); }
    void setSelectedSymbolFactory(Factory factory) {
        selected_ = std::move(factory);
        setSymbolMakers(selected_, normal_);
    }
    void setNormalSymbolFactory(Factory factory) {
        normal_ = std::move(factory);
        setSymbolMakers(selected_, normal_);
    }
    const Factory& selectedSymbolFactory() const { return selected_; }
    const Factory& normalSymbolFactory() const { return normal_; }

private:
    Factory selected_, normal_;
};

}  // namespace tulvane::orvex
