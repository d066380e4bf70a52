#pragma once

#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Base of the game's boot controllers: keeps the loader information and reads the
// launch parameters of a local browser run.
class BootController : public Singleton {
    TULVANE_SINGLETON(BootController, Singleton)

public:
    explicit BootController(Token token) : Singleton(token) {}
    static BootController& Get() { return Singleton::Get<BootController>(); }

    // The loader information is a bag whose "parameters" member holds the launch
    // variables the host passed. The last call wins.
    void init(Value loaderInfo, std::string loadParamsPath = "");
    virtual void startBootSequence();

    const std::string& loadParamsPath() const { return mLoadParamsPath; }
    bool initialised() const { return !mLoaderInfo.isUnset(); }

protected:
    void readLoadParameters(const Callback& callback = Callback());
    void onLoadParametersLoaded(const std::string& key, const Callback& callback);
    Value loadParameters() const;
    bool useLocalParams() const;

    Value mLoaderInfo;
    std::string mLoadParamsPath;
    Value mXmlLoadParams = Value::Null();
};

}  // namespace tulvane
