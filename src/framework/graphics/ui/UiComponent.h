#pragma once

#include <memory>
#include <optional>

#include "framework/core/datatypes/Instance.h"
#include "framework/graphics/ui/UiComponentClass.h"
#include "platform/display/TimelineClip.h"

namespace tulvane {

// A component of the display-list UI: one authored timeline clip (its clip), stopped
// throughout when the component takes it, with the hooks the UI manager calls. The
// component holds the clip; `destroy` only lets go of it, leaving it where it stands.
class UiComponent : public Instance {
public:
    using ClipPtr = std::shared_ptr<platform::display::TimelineClip>;

    explicit UiComponent(ClipPtr clip = nullptr);
    ~UiComponent() override;
    UiComponent(const UiComponent&) = delete;
    UiComponent& operator=(const UiComponent&) = delete;

    virtual void destroy();
    const ClipPtr& clip() const { return mClip; }
    // The clip's visibility; false without a clip.
    virtual bool visible() const;
    virtual void setVisible(bool on);

    virtual void onShow() {}
    virtual void onHide() {}
    // Hides it through the UI manager, under the class it was shown as.
    virtual void hideFromUiManager();

    // The layer it was last shown on (-1 before that) and the class the UI manager
    // keeps it under; the manager sets both.
    int uiLayer() const { return mUiLayer; }
    void setUiLayer(int layer) { mUiLayer = layer; }
    const std::optional<UiComponentClass>& uiManagerKey() const { return mUiManagerKey; }
    void setUiManagerKey(std::optional<UiComponentClass> key) { mUiManagerKey = std::move(key); }

    virtual void updateLayout(double width, double height);

protected:
    ClipPtr mClip;
    int mUiLayer = -1;
    std::optional<UiComponentClass> mUiManagerKey;
};

}  // namespace tulvane
