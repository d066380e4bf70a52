/*
 * Decides the two switches, one from the platform configuration and one from a session parameter.
 */
#include "data/GameSessionData.h"

#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"

namespace tulvane {

bool GameSessionData::shouldUseEchoImage() const {
    return Config::Platform == Config::PLATFORM_BROWSER && !Config::IsLocal;
}

bool GameSessionData::useLiveData() const {
    const Value& v = param("useLiveData");
    // A parameter that is present must loosely equal 1.
    return v.isUnset() || Lang::LooseEquals(v, Value(1));
}

}  // namespace tulvane
