#include "framework/comm/load/LoadStateLazyItems.h"

#include "framework/data/DataManager.h"

namespace tulvane {

void LoadStateLazyItems::startLoad() {
    DataManager::Get().loadLazyItems();
    mIsComplete = true;
}

}  // namespace tulvane
