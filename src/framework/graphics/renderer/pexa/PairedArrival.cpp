/*
 * Waits until an image and its description are both stored, then runs the caller's function once.
 * Take hands over the text and texture of such a pair, and BuildThenCallBack reports the key when
 * a build is over, failed or not. The two requests share one Pending, kept alive by their arrival
 * callbacks.
 */
#include "framework/graphics/renderer/pexa/PairedArrival.h"

#include <exception>
#include <memory>

#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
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
        // Either file may come first, and a repeated arrival finds `done` set. If one never comes,
        // `both` never runs.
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
    // Set before the first request, because files already stored arrive inside Load, and `both`
    // may then run before Load returns.
    pending->both = std::move(both);
    using Kind = GraphicsAssetSource::Kind;
    // Atlases and fonts load with the batch their caller starts.
    GraphicsAssetSource::Load(
        imgPath, imgPath, Kind::Image, [pending](const std::string&) { pending->arrived(true); },
        false);
    GraphicsAssetSource::Load(
        xmlPath, xmlPath, Kind::Text, [pending](const std::string&) { pending->arrived(false); },
        false);
}

TextureManager::TexturePtr PairedArrival::Take(const std::string& what, const std::string& key,
                                               const std::string& imgPath,
                                               const std::string& xmlPath, std::string& xml) {
    // Copied out before the drop, which happens even when the image turns out to be missing.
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

void PairedArrival::BuildThenCallBack(const std::string& key, const std::function<void()>& build,
                                      const Callback& callback) {
    // The exception is held until the callback has run, so whoever waits for the key hears of it
    // even after a failed build; then it goes on to the caller.
    std::exception_ptr failure;
    try {
        build();
    } catch (...) {
        failure = std::current_exception();
    }
    FunctionUtil::CallWithOptionalArgs(callback, Value(key));
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tulvane
