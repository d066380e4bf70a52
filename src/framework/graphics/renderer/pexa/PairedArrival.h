#pragma once

#include <functional>
#include <string>

namespace tulvane {

// An image and its description, asked for together from the asset source: `both`
// runs once, when the second of the two has arrived, whichever that is.
class PairedArrival {
public:
    static void Load(const std::string& imgPath, const std::string& xmlPath,
                     std::function<void()> both);
};

}  // namespace tulvane
