/*
 * Starts two loads and reports completion through a shared count of those still out. startLoad()
 * takes the client from PlayPipe, so the client must be set there before the load begins. Each
 * arrival lowers the count; at 0, or once mFailed is set, isComplete() turns true and the waiting
 * ends.
 */
#include "ui/screen/map/CutsceneLoadStateAssets.h"

#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/AsyncManager.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "platform/runtime/Runtime.h"
#include "play/PlayPipe.h"

namespace tulvane {

CutsceneLoadStateAssets::CutsceneLoadStateAssets() = default;

CutsceneLoadStateAssets::~CutsceneLoadStateAssets() = default;

double CutsceneLoadStateAssets::progress() {
    return AssetManager::Get().progress();
}

std::function<void()> CutsceneLoadStateAssets::expect() {
    ++*mAssetsLoading;
    // Copies of the returned function share one counted flag, so a second call through any copy
    // leaves the count alone. Two loads take it from 2 to 1 to 0, never below.
    return [count = mAssetsLoading, counted = std::make_shared<bool>(false)] {
        if (*counted) return;
        *counted = true;
        --*count;
    };
}

void CutsceneLoadStateAssets::startLoad() {
    const auto& client = PlayPipe::Get().client();
    if (!client) {
        mFailed = true;
        return;
    }
    // Both are counted before either starts: a file loaded before calls back at once.
    auto packageDone = expect();
    auto pictureDone = expect();
    StfManager::Get().loadStf(client->asset, client->assetUrl,
                              Callback([packageDone](std::string) { packageDone(); }));
    const auto step = StoryStaticDataObject::Get(client->mapPosition);
    const std::string picture = step ? step->cutsceneImageUrl() : std::string();
    // A step that is missing or has no picture counts as arrived at once; otherwise the load would
    // run into the time limit.
    if (picture.empty())
        pictureDone();
    else
        AssetManager::Get().loadAsset(picture, picture,
                                      Callback([pictureDone](std::string) { pictureDone(); }));
    AssetManager::Get().start();
    if (!isComplete()) {
        mTimeLimit = Callback::Member(this, &CutsceneLoadStateAssets::onTimeLimit);
        AsyncManager::Get().registerDelayedFunction(mTimeLimit, Value(), TIME_LIMIT);
    }
}

void CutsceneLoadStateAssets::onTimeLimit() {
    // The delayed call also comes after a load that finished in time, which must not turn into a
    // failure.
    if (*mAssetsLoading == 0) return;
    platform::Runtime::diagnostics().trace("Cut-scene assets did not arrive in time");
    mFailed = true;
}

}  // namespace tulvane
