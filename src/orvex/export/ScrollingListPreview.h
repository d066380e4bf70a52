#pragma once

#include <memory>
#include <string>

#include "platform/controls/ListCell.h"
#include "platform/display/SymbolLibrary.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane::orvex {

class PooledList;

// A row of a scrolling list that shows an authored panel converted at run time: the
// importer's preview mode shows a list that names its panel class with thirty such
// rows. Every row makes its own instance of the panel from the authored content and
// converts it under the class name as key, so the first row exports and packs it and
// the others only import the cached conversion (each with its own display tree).
class ScrollingListPreview : public platform::controls::ListCell {
public:
    // Keeps the authored content whose symbols the rows make and the scale of the rows
    // (both class-wide, once), and has the importer's preview mode use these rows.
    static void Init(std::shared_ptr<const platform::display::SymbolLibrary> loaderInfo,
                     double scale);
    // The panel class the rows show; the preview of a list sets it.
    static std::string mNativeClassName;

    // The preview of a list that names a panel class: the class's earlier conversion is
    // cleared, the rows show it from now on.
    static void PreviewList(PooledList& list, const std::string& panelClass);
    // Forgets the content and the importer's use of the rows.
    static void Reset();

    // Without `Init`, or for a class the content lacks, the row shows no panel.
    ScrollingListPreview();

    const std::shared_ptr<platform::gpu::GpuGroup>& asset() const { return mAsset; }

private:
    static std::shared_ptr<const platform::display::SymbolLibrary>& LoaderInfo();
    static double& Scale();

    std::shared_ptr<platform::gpu::GpuGroup> mAsset;
};

}  // namespace tulvane::orvex
