#pragma once

#include <functional>
#include <string>

#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"

namespace tulvane {

// An image and its description, asked for together from the asset source: `both`
// runs once, when the second of the two has arrived, whichever that is.
class PairedArrival {
public:
    static void Load(const std::string& imgPath, const std::string& xmlPath,
                     std::function<void()> both);
    // Once both arrived: takes the description's text (dropping it from the source) and
    // the image's unscaled texture. Null, reported as an error naming `what` and `key`,
    // when there is no image; null, reported by the texture registry, when no texture
    // can be made of it.
    static TextureManager::TexturePtr Take(const std::string& what, const std::string& key,
                                           const std::string& imgPath, const std::string& xmlPath,
                                           std::string& xml);
    // Runs `build`, then `callback(key)`, also when `build` ends in an exception (in
    // developer mode an error report throws), so that the loading that waits for the
    // callback goes on; the exception then goes on to the caller.
    static void BuildThenCallBack(const std::string& key, const std::function<void()>& build,
                                  const Callback& callback);
};

}  // namespace tulvane
