#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>

#include "framework/comm/load/LoadState.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// The start-up step "Loading assets...": every row of the asset list by its type
// (packages, bitmap fonts, texture atlases, plain files) and the sounds marked to
// load up front. Complete once every load it issued has called back; its progress is
// the asset loader's.
class LoadStateAssets : public LoadState {
public:
    std::string status() const override { return "Loading assets..."; }
    double progress() override;
    bool isComplete() const override { return mNumLoading == 0 && mIssued; }
    int numLoading() const { return mNumLoading; }

protected:
    void startLoad() override;
    // A movie row on a real iOS device, which cannot load there: skipped.
    virtual void onMovieSkipped(const std::string& /*url*/) {}

private:
    void loadRow(const pugi::xml_node& row);
    Callback arrived();

    int mNumLoading = 0;
    bool mIssued = false;
};

}  // namespace tulvane
