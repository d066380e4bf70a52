/*
 * Calls the reset hooks of the framework's process-wide parts, then uninstalls the graphics asset
 * source and clears the uncaught handler. Parts not called here, such as StringManager, are put
 * back by the fixture that fills them, as ShellUiTest does in its destructor.
 */
#include "support/ProcessState.h"

#include "framework/core/Singleton.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "framework/profile/Profile.h"
#include "platform/runtime/Dispatch.h"

namespace tulvane::testing {

void ResetProcessState() {
    Singleton::ResetForTests();
    Config::ResetForTests();
    Debug::ResetForTests();
    StageManager::ResetForTests();
    CommUtil::ResetForTests();
    Profile::ResetForTests();
    TextureManager::ResetForTests();
    AtlasManager::ResetForTests();
    FontManager::ResetForTests();
    GraphicsAssetSource::Uninstall();
    platform::Dispatch::SetUncaughtHandler(nullptr);
}

}  // namespace tulvane::testing
