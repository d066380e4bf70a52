#include "framework/data/DataManager.h"

namespace tulvane {

bool DataManager::getIsUserLoaded(const Value&) const {
    return false;
}

}  // namespace tulvane
