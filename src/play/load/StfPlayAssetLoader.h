#pragma once

#include "play/load/PlayAssetLoader.h"

namespace tulvane {

// The loads of a visit through the package registry and the asset manager: thumbnails
// under their own url as key, with no file weight, no version and priority 10.
class StfPlayAssetLoader final : public PlayAssetLoader {
public:
    void loadPackage(const std::string& key, const std::string& url,
                     std::function<void()> done) override;
    void loadThumbnail(const std::string& product, std::function<void()> done) override;
    void start() override;
    double progress() override;
};

}  // namespace tulvane
