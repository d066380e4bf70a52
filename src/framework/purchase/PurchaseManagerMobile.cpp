/*
 * Takes a purchase request, keeps its callback and answers it through `purchaseFailed`, because
 * `StoreAvailable` is constantly false. For the same reason `init` returns before it marks the
 * manager as initialised.
 */
#include "framework/purchase/PurchaseManagerMobile.h"

#include <algorithm>
#include <cctype>

#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

void PurchaseManagerMobile::init(const Value&, bool) {
    if (!StoreAvailable() || mInitialized) return;
    mInitialized = true;
}

void PurchaseManagerMobile::makePurchase(const std::string& productId, const Callback& callback,
                                         const Value&) {
    if (!callback) {
        Debug::Assert(false, "You must have a callback registered for processing this purchase",
                      Debug::LEVEL_ERROR);
    }
    // Must be set before the store check, since `purchaseFailed` reads the callback from this
    // member.
    mCallback = callback;
    std::string product = productId;
    if (Config::Platform == Config::PLATFORM_ANDROID) {
        // Taking the character as unsigned keeps bytes above 0x7F from reaching `tolower` as
        // negative values, which is undefined.
        std::transform(product.begin(), product.end(), product.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    if (!StoreAvailable()) {
        purchaseFailed(std::string());
        return;
    }
}

void PurchaseManagerMobile::purchaseFailed(const std::string& code) {
    // The code goes only to the trace; the callback gets -1 whatever it was.
    if (!code.empty()) platform::Runtime::diagnostics().trace("Purchase Failed with code: " + code);
    if (mCallback)
        FunctionUtil::CallWithOptionalArgs(mCallback, Value::BagOf({{"error_code", -1}}));
}

}  // namespace tulvane
