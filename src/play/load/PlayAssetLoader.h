#pragma once

#include <functional>
#include <string>

namespace tulvane {

// The loads of a visit: the client character's package and product thumbnails. Each
// calls back once its file has arrived (at once when it is loaded already).
class PlayAssetLoader {
public:
    virtual ~PlayAssetLoader() = default;
    virtual void loadPackage(const std::string& key, const std::string& url,
                             std::function<void()> done) = 0;
    virtual void loadThumbnail(const std::string& product, std::function<void()> done) = 0;
    virtual void start() = 0;
    // 0 to 1.
    virtual double progress() = 0;
};

}  // namespace tulvane
