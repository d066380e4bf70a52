#include "framework/graphics/renderer/pexa/PairedArrival.h"

#include <memory>

#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"

namespace tulvane {

namespace {

struct Pending {
    bool image = false;
    bool description = false;
    bool done = false;
    std::function<void()> both;

    void arrived(bool isImage) {
        (isImage ? image : description) = true;
        if (done || !image || !description) return;
        done = true;
        auto run = std::move(both);
        run();
    }
};

}  // namespace

void PairedArrival::Load(const std::string& imgPath, const std::string& xmlPath,
                         std::function<void()> both) {
    auto pending = std::make_shared<Pending>();
    pending->both = std::move(both);
    using Kind = GraphicsAssetSource::Kind;
    GraphicsAssetSource::Load(imgPath, imgPath, Kind::Image,
                              [pending](const std::string&) { pending->arrived(true); });
    GraphicsAssetSource::Load(xmlPath, xmlPath, Kind::Text,
                              [pending](const std::string&) { pending->arrived(false); });
}

TextureManager::TexturePtr PairedArrival::Take(const std::string& what, const std::string& key,
                                               const std::string& imgPath,
                                               const std::string& xmlPath, std::string& xml) {
    xml = GraphicsAssetSource::FindText(xmlPath);
    GraphicsAssetSource::Drop(xmlPath);
    const bool stored =
        TextureManager::HasTexture(imgPath) || !GraphicsAssetSource::Find(imgPath).empty();
    if (!stored) {
        Debug::Error(what + " " + key + " has no image: " + imgPath);
        return nullptr;
    }
    return TextureManager::GetUnscaledTexture(imgPath);
}

}  // namespace tulvane
