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
ContentError PackingError(const ContentPackage& package,
                          const std::vector<std::shared_ptr<orvex::ClipDocument>>& docs,
                          const std::string& what) {
    const auto* list = ClipExporter::textureList();
    if (list) {
        for (const auto& record : list->records()) {
            if (record->width() <= orvex::TexturePacker::MAX_SIDE &&
                record->height() <= orvex::TexturePacker::MAX_SIDE)
                continue;
            for (const auto& [doc, index] : record->_xmlList) {
                const auto at = std::find(docs.begin(), docs.end(), doc);
                if (at == docs.end()) continue;
                const auto& symbol = package.symbols[static_cast<std::size_t>(at - docs.begin())];
                const auto& object = doc->objects[static_cast<std::size_t>(index)];
                return ContentError(package.file, symbol.line, symbol.name,
                                    what + ": " + object.mappedName + " is " +
                                        std::to_string(record->width()) + "x" +
                                        std::to_string(record->height()) + " pixels");
            }
        }
    }
    return ContentError(package.file, 0, "", what);
}

}  // namespace

PackageParts PackageBuilder::Build(const ContentPackage& package, const PagePlan* plan) {
    const ExportEnd end;
    ClipExporter::ResetExport();
    ClipExporter::Init();
    PackageParts parts;
    parts.key = package.key;
    std::vector<std::shared_ptr<orvex::ClipDocument>> docs;
    for (const auto& symbol : package.symbols) {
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
        std::sort(out.fields.begin(), out.fields.end());
        // Parts of one name on frames apart share their field.
        out.fields.erase(
            std::unique(out.fields.begin(), out.fields.end(),
                        [](const auto& l, const auto& r) { return l.first == r.first; }),
            out.fields.end());
        parts.symbols.push_back(std::move(out));
    }
    std::vector<std::shared_ptr<platform::display::PixelData>> bitmaps;
    std::vector<std::string> xmls;
    std::vector<std::string> keys;
    orvex::TexturePacker::ScreenNames screens;
    if (plan) {
        for (const auto& screen : plan->screens)
            for (const auto& name : screen.symbols)
                if (std::none_of(package.symbols.begin(), package.symbols.end(),
                                 [&](const auto& symbol) { return symbol.name == name; }))
                    throw ContentError(plan->file, screen.line, "",
                                       "screen \"" + screen.name + "\" shows \"" + name +
                                           "\", which " + package.key + " has no symbol of");
        for (const auto& page : plan->fontPages) ClipExporter::AddPicture(*page.pixels, page.file);
        screens = plan->screenNames();
    }
    // A package of pictures alone has no atlas.
    if (!package.symbols.empty()) try {
            keys = ClipExporter::ProcessAtlases(package.key, bitmaps, xmls, screens);
        } catch (const std::exception& e) {
            throw PackingError(package, docs, e.what());
        }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        PackageParts::Atlas atlas;
        atlas.key = keys[i];
        atlas.xml = WithImagePath(xmls[i], keys[i]);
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
    for (std::size_t i = 0; i < docs.size(); ++i) {
        docs[i]->atlases = keys;
        parts.symbols[i].clipData = orvex::ClipDataWriter::Write(*docs[i]);
    }
    for (const auto& [name, path] : package.shippedPictures) {
        PackageParts::Picture picture{path, {}};
        std::string error;
        if (!package.pictures.at(name)->encodePng(picture.png, error))
            throw ContentError(package.file, 0, "", error);
        parts.pictures.push_back(std::move(picture));
    }
    return parts;
}

}  // namespace tulvane::content
