#include "platform/gpu/GpuFontRegistry.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/gpu/GpuTextureSource.h"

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
};

Table& Fonts() {
    static Table table;
    return table;
}

// Apart from the table, which is made when first used: every label drawn afresh asks for
// the version.
constinit std::uint64_t gVersion = 1;
// The texture releases counted when the atlases were last looked at: only a release
// takes an atlas's texture, so until the next one they need no look.
constinit std::uint64_t gReleasesSeen = ~std::uint64_t{0};

bool Live(const GpuAtlas& atlas) {
    return atlas.texture() && !atlas.texture()->isReleased();
}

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

// An offered atlas whose texture is gone takes its copies of pages with it.
[[gnu::noinline]] void DropGoneAtlases() {
    Table& table = Fonts();
    if (std::none_of(table.atlases.begin(), table.atlases.end(), Gone)) return;
    std::erase_if(table.atlases, Gone);
    for (auto& [name, entry] : table.fonts)
        if (entry.own) Bind(entry);
    ++gVersion;
}

}  // namespace

void GpuFontRegistry::Register(const std::string& name, std::shared_ptr<GpuBitmapFont> font) {
    Entry& entry = Fonts().fonts[name];
    entry.own = std::move(font);
    if (entry.own)
        Bind(entry);
    else
        entry.onAtlas.reset();
    ++gVersion;
}

void GpuFontRegistry::Unregister(const std::string& name) {
    Fonts().fonts.erase(name);
    ++gVersion;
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
    ++gVersion;
}

std::uint64_t GpuFontRegistry::Version() {
    const std::uint64_t releases = GpuTextureSource::Releases();
    if (releases != gReleasesSeen) [[unlikely]] {
        gReleasesSeen = releases;
        DropGoneAtlases();
    }
    return gVersion;
}

void GpuFontRegistry::Clear() {
    Fonts().fonts.clear();
    Fonts().atlases.clear();
    ++gVersion;
}

}  // namespace tulvane::platform::gpu
