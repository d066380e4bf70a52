#include "framework/core/BootController.h"

#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

void BootController::init(Value loaderInfo, std::string loadParamsPath) {
    mLoaderInfo = loaderInfo.isNone() ? Value::NewBag() : std::move(loaderInfo);
    mLoadParamsPath = std::move(loadParamsPath);
}

void BootController::startBootSequence() {
    Debug::Error("Override this!!", Debug::LEVEL_WARNING);
}

bool BootController::useLocalParams() const {
    return !mLoaderInfo["parameters"].has("userId");
}

Value BootController::loadParameters() const {
    return useLocalParams() ? mXmlLoadParams : mLoaderInfo["parameters"];
}

void BootController::readLoadParameters(const Callback& callback) {
    // Only a local browser run reads a parameter file; every other build calls on.
    if (useLocalParams() && !Config::IsMobile && !Config::IsDesktop()) {
        ErrorManager::Get().setDevMode(true);
        Config::IsLocal = true;
        onLoadParametersLoaded("loadParameters", callback);
        return;
    }
    if (callback) FunctionUtil::CallWithOptionalArgs(callback);
}

void BootController::onLoadParametersLoaded(const std::string&, const Callback& callback) {
    // Browser builds read "loadParameters.xml" through the asset manager; this build
    // has no browser host, so there is nothing to read.
    mXmlLoadParams = Value::NewBag();
    if (callback) FunctionUtil::CallWithOptionalArgs(callback);
}

}  // namespace tulvane
