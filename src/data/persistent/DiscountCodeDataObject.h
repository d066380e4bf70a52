#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/data/DataObject.h"

namespace tulvane {

class RewardStaticDataObject;
class VendorStaticDataObject;

// A discount code the player bought with reward points: the reward row bought, the code
// shown to the vendor and its status. The server makes the codes and pushes them in its
// replies; only local mode makes or changes one on the device.
class DiscountCodeDataObject : public DataObject {
public:
    static inline const std::string KEY = "discountCode";
    static inline const std::string STATUS_AVAILABLE = "available";
    static inline const std::string STATUS_REDEEMED = "redeemed";
    static inline const std::string STATUS_REFUNDED = "refunded";

    std::shared_ptr<DataContainer> newInstance() const override;

    static Value GetAll();
    static std::shared_ptr<DiscountCodeDataObject> Get(const std::string& id);
    static std::shared_ptr<DiscountCodeDataObject> CreateNew(const std::string& code,
                                                             const std::string& rewardId);

    std::string rewardId() const { return text("rewardId"); }
    void setRewardId(const std::string& id) { setValue("rewardId", id); }
    std::string code() const { return text("code"); }
    void setCode(const std::string& code) { setValue("code", code); }
    std::string status() const { return text("status"); }
    void setStatus(const std::string& status);

    std::shared_ptr<RewardStaticDataObject> rewardData() const;
    std::string vendorId() const;
    std::shared_ptr<VendorStaticDataObject> vendorData() const;
    std::int32_t price() const;

private:
    std::string text(const std::string& field) const;
    static void AssertLocal();
};

}  // namespace tulvane
