/*
 * Describes what a purchase costs and how it reads, by finding the premium row again from the
 * template id on each call. A new template id therefore takes effect at the next call without a
 * refresh. Without a row the price is 0 and the texts are empty, so callers need no null check.
 * The base `execute` only reports an error.
 */
#include "framework/purchase/PurchaseData.h"

#include "framework/core/debug/Debug.h"
#include "framework/data/StaticDataManager.h"

namespace tulvane {

PurchaseData::PurchaseData(std::string templateId, Callback callback, bool showConfirm,
                           Value dataObj)
    : mTemplateId(std::move(templateId)),
      mCallback(std::move(callback)),
      mShowConfirm(showConfirm),
      mData(dataObj.isNone() ? Value::NewBag() : std::move(dataObj)) {
    Debug::Assert(staticData() != nullptr, "PurchaseData created with bad templateId");
}

PurchaseData::~PurchaseData() = default;

std::shared_ptr<PremiumStaticDataObject> PurchaseData::staticData() const {
    // The cast gives null for a row of another type as well, so both cases look like a missing
    // row.
    return std::dynamic_pointer_cast<PremiumStaticDataObject>(
        StaticDataManager::Get().getPremium(mTemplateId));
}

std::int32_t PurchaseData::price() const {
    const auto row = staticData();
    return row ? row->price() : 0;
}

std::string PurchaseData::btnText() const {
    const auto row = staticData();
    return row ? row->btn() : std::string();
}

std::string PurchaseData::titleText() const {
    const auto row = staticData();
    return row ? row->title() : std::string();
}

std::string PurchaseData::bodyText() const {
    const auto row = staticData();
    return row ? row->body() : std::string();
}

std::string PurchaseData::tipText() const {
    const std::int32_t cost = price();
    std::string text = btnText() + " for " + std::to_string(cost) + " " + currencyText();
    // A button text of "Buy" gives "Buy for 1 premium", but "Buy for 5 premiums" and "Buy for 0
    // premiums".
    if (cost != 1 && usePluralCurrency()) text += "s";
    return text;
}

void PurchaseData::execute() {
    Debug::Error("You must override 'execute' in PurchaseData");
}

}  // namespace tulvane
