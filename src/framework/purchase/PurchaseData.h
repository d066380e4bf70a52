#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/datatypes/Instance.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/data/PremiumStaticDataObject.h"

namespace tulvane {

// A purchase template: a premium row (by its id) that says what the purchase costs and
// how its button reads, a callback for the subclass that carries it out, whether to
// ask before spending, and a bag of data. `execute` is the subclass's.
class PurchaseData : public Instance {
public:
    explicit PurchaseData(std::string templateId, Callback callback = Callback(),
                          bool showConfirm = false, Value dataObj = Value());
    ~PurchaseData() override;

    // The premium row, looked up at every use; null when it is missing.
    std::shared_ptr<PremiumStaticDataObject> staticData() const;
    std::int32_t price() const;
    std::string btnText() const;
    std::string titleText() const;
    std::string bodyText() const;
    virtual std::string currencyText() const { return "premium"; }
    virtual bool usePluralCurrency() const { return true; }
    // "<button text> for <price> <currency>", with "s" unless the price is 1.
    std::string tipText() const;

    const std::string& templateId() const { return mTemplateId; }
    void setTemplateId(std::string id) { mTemplateId = std::move(id); }
    const Callback& callback() const { return mCallback; }
    const Value& data() const { return mData; }
    void setData(Value data) { mData = std::move(data); }
    const Value& extraData() const { return mData; }
    void setExtraData(Value data) { mData = std::move(data); }
    bool showConfirm() const { return mShowConfirm; }
    void setShowConfirm(bool on) { mShowConfirm = on; }

    virtual void execute();

private:
    std::string mTemplateId;
    Callback mCallback;
    bool mShowConfirm;
    Value mData;
};

}  // namespace tulvane
