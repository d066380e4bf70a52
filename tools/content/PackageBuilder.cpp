/*
 * Turns read packages into finished parts in memory: clip data, atlas descriptions and PNG bytes.
 * ClipExporter holds one export shared by all the calls here, so the order is fixed: reset and
 * init, export the symbols of every package, add the plan's font pages, pack, and only then write
 * the clip data, which needs the atlas keys. The exported documents stand in the order of their
 * package's symbols, and packing faults and clip data are matched to symbols by that index.
 */
#include "PackageBuilder.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

#include "ContentError.h"
#include "orvex/clipdata/ClipDataWriter.h"
#include "orvex/export/ClipExportError.h"
#include "orvex/export/ClipExporter.h"
#include "orvex/export/TextureList.h"
#include "orvex/export/TexturePacker.h"

namespace tulvane::content {

using orvex::ClipExporter;

namespace {

// Ends the export however the build ends, so that no picture of a failed package is
// packed into the next one.
struct ExportEnd {
    ~ExportEnd() { ClipExporter::ExportComplete(); }
};

// Parses the description again to add the key as the first attribute of TextureAtlas. The result
// carries no XML declaration.
std::string WithImagePath(const std::string& xml, const std::string& key) {
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    doc.child("TextureAtlas").prepend_attribute("imagePath").set_value(key.c_str());
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// A packing fault, placed at the symbol of the first picture that no atlas can take
// (the packer itself knows only pictures).
ContentError PackingError(
    const std::vector<const ContentPackage*>& packages,
    const std::vector<std::vector<std::shared_ptr<orvex::ClipDocument>>>& docs,
    const std::string& what) {
    const auto* list = ClipExporter::textureList();
    if (list) {
        for (const auto& record : list->records()) {
            // A picture within MAX_SIDE on both sides can be placed, so the fault is looked for
            // among those that exceed it on either.
            if (record->width() <= orvex::TexturePacker::MAX_SIDE &&
                record->height() <= orvex::TexturePacker::MAX_SIDE)
                continue;
            for (const auto& [doc, index] : record->_xmlList)
                for (std::size_t p = 0; p < packages.size(); ++p) {
                    // The position of a document in docs[p] is also that of its symbol, as
                    // ExportSymbols adds one document per symbol.
                    const auto at = std::find(docs[p].begin(), docs[p].end(), doc);
                    if (at == docs[p].end()) continue;
                    const auto& symbol =
                        packages[p]->symbols[static_cast<std::size_t>(at - docs[p].begin())];
                    const auto& object = doc->objects[static_cast<std::size_t>(index)];
                    return ContentError(packages[p]->file, symbol.line, symbol.name,
                                        what + ": " + object.mappedName + " is " +
                                            std::to_string(record->width()) + "x" +
                                            std::to_string(record->height()) + " pixels");
                }
        }
    }
    // Nothing oversized could be traced to a symbol, so the fault is placed at the first package's
    // file as a whole.
    return ContentError(packages.front()->file, 0, "", what);
}

// Every symbol of the package exported into the shared texture list: its document and
// its layout fields.
std::vector<std::shared_ptr<orvex::ClipDocument>> ExportSymbols(const ContentPackage& package,
                                                                PackageParts& parts) {
    std::vector<std::shared_ptr<orvex::ClipDocument>> docs;
    for (const auto& symbol : package.symbols) {
        // Fresh maps for each symbol, as the field list below must hold this symbol's objects
        // alone.
        ClipExporter::KindMap kinds;
        ClipExporter::NameMap names;
        try {
            docs.push_back(ClipExporter::Export(*symbol.clip, symbol.name, package.fps, kinds,
                                                names, true, package.scale));
        } catch (const orvex::ClipExportError& e) {
            throw ContentError(package.file, symbol.line, symbol.name, e.what());
        }
        PackageParts::Symbol out;
        out.name = symbol.name;
        for (const auto& [object, mapped] : names) out.fields.emplace_back(mapped, kinds[object]);
        // unique removes only neighbours, so the sort has to come first. It orders by name and
        // then by kind, so of two entries with one name the one whose kind sorts first stays.
        std::sort(out.fields.begin(), out.fields.end());
        // Parts of one name on frames apart share their field.
        out.fields.erase(
            std::unique(out.fields.begin(), out.fields.end(),
                        [](const auto& l, const auto& r) { return l.first == r.first; }),
            out.fields.end());
        parts.symbols.push_back(std::move(out));
    }
    return docs;
}

// The screens' names, each checked against the symbols of the packages.
orvex::TexturePacker::ScreenNames ScreensOf(const PagePlan& plan,
                                            const std::vector<const ContentPackage*>& packages) {
    // The search covers all packages that are packed together, so one screen may show symbols from
    // several of them. Font pages are not checked here; PagePlan::Read has loaded them already.
    for (const auto& screen : plan.screens)
        for (const auto& name : screen.symbols) {
            const bool known = std::any_of(packages.begin(), packages.end(), [&](const auto* p) {
                return std::any_of(p->symbols.begin(), p->symbols.end(),
                                   [&](const auto& symbol) { return symbol.name == name; });
            });
            if (!known)
                throw ContentError(plan.file, screen.line, "",
                                   "screen \"" + screen.name + "\" shows \"" + name + "\", which " +
                                       packages.front()->key + " has no symbol of");
        }
    // Besides checking names, this function puts the font pages into the running export, so it
    // must be called after the reset and before ProcessAtlases. Each page goes in under its file
    // name, the same name that screenNames() lists for the screens using it.
    for (const auto& page : plan.fontPages) ClipExporter::AddPicture(*page.pixels, page.file);
    return plan.screenNames();
}

}  // namespace

PackageParts PackageBuilder::Build(const ContentPackage& package, const PagePlan* plan) {
    return std::move(BuildSharing({&package}, plan).front());
}

std::vector<PackageParts> PackageBuilder::BuildSharing(
    const std::vector<const ContentPackage*>& packages, const PagePlan* plan) {
    // Declared first and so destroyed last: the texture list is still there for PackingError in
    // the catch below.
    const ExportEnd end;
    ClipExporter::ResetExport();
    ClipExporter::Init();
    // Sized once and not grown, since `parts` refers to its first element. `packages` must hold at
    // least one entry, as front() is taken without a test.
    std::vector<PackageParts> all(packages.size());
    std::vector<std::vector<std::shared_ptr<orvex::ClipDocument>>> docs;
    for (std::size_t p = 0; p < packages.size(); ++p) {
        all[p].key = packages[p]->key;
        // All packages are exported before anything is packed, which is what lets their pictures
        // share atlases.
        docs.push_back(ExportSymbols(*packages[p], all[p]));
    }
    const ContentPackage& package = *packages.front();
    PackageParts& parts = all.front();
    std::vector<std::shared_ptr<platform::display::PixelData>> bitmaps;
    std::vector<std::string> xmls;
    std::vector<std::string> keys;
    const auto screens = plan ? ScreensOf(*plan, packages) : orvex::TexturePacker::ScreenNames{};
    // A package of pictures alone has no atlas.
    const bool symbols = std::any_of(packages.begin(), packages.end(),
                                     [](const auto* p) { return !p->symbols.empty(); });
    // Without symbols `keys` stays empty, and the atlas loop below has nothing to do.
    if (symbols) try {
            keys = ClipExporter::ProcessAtlases(package.key, bitmaps, xmls, screens);
        } catch (const std::exception& e) {
            throw PackingError(packages, docs, e.what());
        }
    // keys, xmls and bitmaps run in parallel: index i is one atlas in each.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        PackageParts::Atlas atlas;
        atlas.key = keys[i];
        atlas.xml = WithImagePath(xmls[i], keys[i]);
        // Measured after the image path is added, as its bytes count too: 65535 pass, 65536 do
        // not.
        if (atlas.xml.size() > MAX_ATLAS_XML)
            throw ContentError(package.file, 0, "",
                               "the description of atlas " + keys[i] + " is " +
                                   std::to_string(atlas.xml.size()) + " bytes, more than " +
                                   std::to_string(MAX_ATLAS_XML));
        std::string error;
        if (!bitmaps[i]->encodePng(atlas.png, error))
            throw ContentError(package.file, 0, "", error);
        parts.atlases.push_back(std::move(atlas));
    }
    for (std::size_t p = 0; p < packages.size(); ++p) {
        for (std::size_t i = 0; i < docs[p].size(); ++i) {
            // The keys exist only after packing, so the clip data is written here and not in
            // ExportSymbols. Every document gets the whole list, also in the packages whose own
            // `atlases` stay empty.
            docs[p][i]->atlases = keys;
            all[p].symbols[i].clipData = orvex::ClipDataWriter::Write(*docs[p][i]);
        }
        for (const auto& [name, path] : packages[p]->shippedPictures) {
            PackageParts::Picture picture{path, {}};
            std::string error;
            // Each shipped name must have its picture in `pictures`; at() throws std::out_of_range
            // otherwise.
            if (!packages[p]->pictures.at(name)->encodePng(picture.png, error))
                throw ContentError(packages[p]->file, 0, "", error);
            all[p].pictures.push_back(std::move(picture));
        }
    }
    return all;
}

}  // namespace tulvane::content
