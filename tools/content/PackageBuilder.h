#pragma once

#include <string>
#include <vector>

#include "ContentPackage.h"
#include "PackageParts.h"
#include "PagePlan.h"

namespace tulvane::content {

// Runs the exporter and the packer over a read package: every symbol exported with
// one shared texture list, the pictures packed into atlases keyed by the package key
// ("<key>-atlas<i>", unique across packages whose keys differ), each description given
// its key as image path. With a page plan, the plan's font pages are packed too and
// what each of its screens shows keeps to one atlas where it can.
class PackageBuilder {
public:
    static constexpr std::size_t MAX_ATLAS_XML = 65535;

    PackageBuilder() = delete;

    // Throws ContentError (for the package's file, naming the symbol) when a symbol
    // cannot be exported or an atlas description outgrows MAX_ATLAS_XML bytes, and (for
    // the plan's file) when the plan names a symbol the package lacks.
    static PackageParts Build(const ContentPackage& package, const PagePlan* plan = nullptr);
    // Several packages whose pictures share the atlases of the first: packed together,
    // the atlases belong to the first package, and the documents of all of them draw
    // from those atlases by their keys (the others carry none of their own, so they
    // draw only while the first is loaded). The parts come in the packages' order.
    static std::vector<PackageParts> BuildSharing(
        const std::vector<const ContentPackage*>& packages, const PagePlan* plan = nullptr);
};

}  // namespace tulvane::content
