#pragma once

#include <functional>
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

    // How a local run's parameter file is read: the key and url to load it under
    // (file weight -1, no version in the url) and what to call once it has arrived.
    // The asset loader sits above this library, so the start-up hands it over.
    struct ParameterFileLoader {
        std::function<void(const std::string& key, const std::string& url,
                           std::function<void()> arrived)>
            load;
        // The loaded file as a flat bag of its rows' ids and values.
        std::function<Value(const std::string& key)> read;
    };
    static void SetParameterFileLoader(ParameterFileLoader loader);
    static inline const std::string LOAD_PARAMETERS_KEY = "loadParameters";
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
