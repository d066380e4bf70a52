/*
 * Builds preview rows from class-wide state: the content and scale come from Init and the panel
 * name from PreviewList. Both must have run before a row is made, and a row already built keeps
 * its panel when that state changes.
 */
#include "orvex/export/ScrollingListPreview.h"

#include "orvex/ClipImporter.h"
#include "orvex/controls/PooledList.h"
#include "orvex/export/ClipConverter.h"

namespace tulvane::orvex {

std::string ScrollingListPreview::mNativeClassName;

// A local static is built on first use, so it is ready however early Init runs.
std::shared_ptr<const platform::display::SymbolLibrary>& ScrollingListPreview::LoaderInfo() {
    static std::shared_ptr<const platform::display::SymbolLibrary> content;
    return content;
}

double& ScrollingListPreview::Scale() {
    static double scale = 1;
    return scale;
}

void ScrollingListPreview::Init(std::shared_ptr<const platform::display::SymbolLibrary> loaderInfo,
                                double scale) {
    LoaderInfo() = std::move(loaderInfo);
    Scale() = scale;
    ClipImporter::setPreviewListHook(&ScrollingListPreview::PreviewList);
}

void ScrollingListPreview::PreviewList(PooledList& list, const std::string& panelClass) {
    ClipConverter::Clear(panelClass);
    // Set before the list learns its row type, so rows made from then on find the new name.
    mNativeClassName = panelClass;
    list.setItemRendererType<ScrollingListPreview>();
}

void ScrollingListPreview::Reset() {
    LoaderInfo().reset();
    Scale() = 1;
    mNativeClassName.clear();
    ClipImporter::setPreviewListHook(nullptr);
}

ScrollingListPreview::ScrollingListPreview() {
    const auto& content = LoaderInfo();
    if (!content) return;
    const auto panel = content->create(mNativeClassName);
    if (!panel) return;
    mAsset = ClipConverter::Convert(*panel, mNativeClassName, true, true, 100);
    mAsset->setScaleX(Scale());
    mAsset->setScaleY(Scale());
    setBackground(mAsset);
}

}  // namespace tulvane::orvex
