#pragma once

#include "framework/graphics/ui/UiComponent.h"

namespace tulvane {

// A bar whose clip shows a value from 0 to 1 as one of its frames: frame 1 for 0, the
// last frame for 1 (and beyond).
class ProgressBar : public UiComponent {
public:
    explicit ProgressBar(ClipPtr clip);

    double value() const { return mValue; }
    void setValue(double value);

private:
    double mValue;
};

}  // namespace tulvane
