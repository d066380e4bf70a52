/*
 * Settles where the launch parameters come from: the loader information if it carries a userId,
 * otherwise a local XML file. init() stores both sources' details and must run before
 * readLoadParameters(), which calls back when the parameters can be taken from loadParameters().
 */
#include "framework/core/BootController.h"

#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

namespace {

BootController::ParameterFileLoader& FileLoader() {
    // One loader serves all controllers; as a local static it is made on first use.
    static BootController::ParameterFileLoader loader;
    return loader;
}

}  // namespace

void BootController::SetParameterFileLoader(ParameterFileLoader loader) {
    FileLoader() = std::move(loader);
}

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
    // The local parameters are filled only once the file has been read, so callers wait for the
    // callback.
    return useLocalParams() ? mXmlLoadParams : mLoaderInfo["parameters"];
}

void BootController::readLoadParameters(const Callback& callback) {
    // Only a local browser run reads a parameter file; every other build calls on.
    if (useLocalParams() && !Config::IsMobile && !Config::IsDesktop()) {
        ErrorManager::Get().setDevMode(true);
        Config::IsLocal = true;
        const auto& loader = FileLoader();
        // Without a loader the sequence ends here: the error is logged and the callback is not
        // called.
        if (!loader.load) {
            Debug::Error("No reader for the local launch-parameter file", Debug::LEVEL_ERROR);
            return;
        }
        loader.load(LOAD_PARAMETERS_KEY, mLoadParamsPath + "/loadParameters.xml",
                    [this, callback] { onLoadParametersLoaded(LOAD_PARAMETERS_KEY, callback); });
        return;
    }
    if (callback) FunctionUtil::CallWithOptionalArgs(callback);
}

void BootController::onLoadParametersLoaded(const std::string& key, const Callback& callback) {
    const auto& loader = FileLoader();
    mXmlLoadParams = loader.read ? loader.read(key) : Value();
    // A file that is not a parameter document gives no parameters.
    if (!mXmlLoadParams.isBag()) mXmlLoadParams = Value::NewBag();
    if (callback) FunctionUtil::CallWithOptionalArgs(callback);
}

}  // namespace tulvane
