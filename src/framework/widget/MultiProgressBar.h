#pragma once

#include <map>
#include <optional>
#include <string>

#include "framework/graphics/ui/UiComponent.h"

namespace tulvane {

// A bar of several parts: each part is a sub-clip of the clip, by name, that shows its
// value (a fraction) as one of its frames. `setupProgressGain` shows a gain as an old
// and a new part over the range it ends in.
class MultiProgressBar : public UiComponent {
public:
    explicit MultiProgressBar(ClipPtr clip);

    void setValue(const std::string& subclip, double val);
    // The value last set; none for a part never set.
    std::optional<double> getValue(const std::string& subclip) const;
    // True when the gain began in the previous range.
    bool setupProgressGain(const std::string& subClipOld, const std::string& subClipNew, double val,
                           double gain, double currentMax, double previousMax);

private:
    std::map<std::string, double> mValueList;
};

}  // namespace tulvane
