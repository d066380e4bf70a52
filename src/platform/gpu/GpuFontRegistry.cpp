#include "platform/gpu/GpuFontRegistry.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tulvane::platform::gpu {

namespace {

struct Entry {
    std::shared_ptr<GpuBitmapFont> own;
    std::shared_ptr<GpuBitmapFont> onAtlas;  // the same glyphs on an offered atlas
};

struct Table {
    std::map<std::string, Entry> fonts;
    // Atlases holding font pages, in the order offered: the first that holds a font's
    // page gives it.
    std::vector<std::shared_ptr<GpuAtlas>> atlases;
    std::uint64_t version = 1;
};

Table& Fonts() {
    static Table table;
    return table;
}

bool Live(const GpuAtlas& atlas) {
    return atlas.texture() && !atlas.texture()->isReleased();
}

// Labels ask for the version every frame: this stays a plain look at each texture.
bool Gone(const std::shared_ptr<GpuAtlas>& atlas) {
    return !Live(*atlas);
}

void Bind(Entry& entry) {
    entry.onAtlas.reset();
    const std::string& page = entry.own->pageFile();
    if (page.empty()) return;
    for (const auto& atlas : Fonts().atlases) {
        if (!Live(*atlas) || !atlas->entry(page)) continue;
        std::string error;
        if ((entry.onAtlas = entry.own->onPage(atlas->region(page), error))) return;
    }
}

}  // namespace

void GpuFontRegistry::Register(const std::string& name, std::shared_ptr<GpuBitmapFont> font) {
    Entry& entry = Fonts().fonts[name];
    entry.own = std::move(font);
    if (entry.own)
        Bind(entry);
    else
        entry.onAtlas.reset();
    ++Fonts().version;
}

void GpuFontRegistry::Unregister(const std::string& name) {
    Fonts().fonts.erase(name);
    ++Fonts().version;
}

std::shared_ptr<GpuBitmapFont> GpuFontRegistry::Find(const std::string& name) {
    Version();  // drops copies on released atlases
    const auto it = Fonts().fonts.find(name);
    if (it == Fonts().fonts.end()) return nullptr;
    return it->second.onAtlas ? it->second.onAtlas : it->second.own;
}

void GpuFontRegistry::OfferPages(const std::shared_ptr<GpuAtlas>& atlas) {
    if (!atlas || !Live(*atlas)) return;
    // Fonts registered later look here too, so an atlas with a region named like a
    // page file stays on offer until its texture goes.
    const auto& regions = atlas->names();
    if (std::none_of(regions.begin(), regions.end(),
                     [](const std::string& r) { return r.ends_with(".png"); }))
        return;
    Table& table = Fonts();
    table.atlases.push_back(atlas);
    for (auto& [name, entry] : table.fonts)
        if (entry.own && !entry.onAtlas) Bind(entry);
    ++table.version;
}

std::uint64_t GpuFontRegistry::Version() {
    Table& table = Fonts();
    // An offered atlas whose texture is gone takes its copies of pages with it.
    if (std::any_of(table.atlases.begin(), table.atlases.end(), Gone)) {
        std::erase_if(table.atlases, Gone);
        for (auto& [name, entry] : table.fonts)
            if (entry.own) Bind(entry);
        ++table.version;
    }
    return table.version;
}

void GpuFontRegistry::Clear() {
    Fonts().fonts.clear();
    Fonts().atlases.clear();
    ++Fonts().version;
}

}  // namespace tulvane::platform::gpu
