/*
 * Turns atlas XML into a table of checked regions over one shared texture, then makes texture
 * views from it on demand. Parse fills a new atlas node by node and hands it out only when every
 * region passed, so a failure never yields a partial atlas. Lookups afterwards only read the
 * table.
 */
#include "platform/gpu/GpuAtlas.h"

#include <pugixml.hpp>

#include "platform/gpu/GpuXmlNumbers.h"

namespace tulvane::platform::gpu {

namespace {

bool ReadEntry(const pugi::xml_node& node, const GpuTexture& texture, GpuAtlas::Entry& entry,
               std::string& error) {
    // One flag serves all eight reads and is tested once, so a frame attribute that sets it
    // refuses the region too, though frames are optional.
    bool bad = false;
    auto x = GpuXmlNumbers::Read(node, "x", bad), y = GpuXmlNumbers::Read(node, "y", bad);
    auto w = GpuXmlNumbers::Read(node, "width", bad), h = GpuXmlNumbers::Read(node, "height", bad);
    auto fx = GpuXmlNumbers::Read(node, "frameX", bad),
         fy = GpuXmlNumbers::Read(node, "frameY", bad);
    auto fw = GpuXmlNumbers::Read(node, "frameWidth", bad);
    auto fh = GpuXmlNumbers::Read(node, "frameHeight", bad);
    const std::string name = node.attribute("name").value();
    if (bad || !x || !y || !w || !h) {
        error = "atlas region '" + name + "' lacks a numeric x, y, width or height";
        return false;
    }
    entry.region = GpuRect{*x, *y, *w, *h};
    entry.rotated = GpuXmlNumbers::IsTrue(node, "rotated");
    // The stored rectangle is checked as it lies in the image, so a rotated region needs no swap
    // of width and height. An edge exactly on the texture's border fits.
    if (*x < 0 || *y < 0 || *w < 0 || *h < 0 || entry.region.right() > texture.width() ||
        entry.region.bottom() > texture.height()) {
        error = "atlas region '" + name + "' lies outside its image";
        return false;
    }
    // Without both sizes above zero the entry has no frame, and frameX and frameY are ignored.
    if (fw && fh && *fw > 0 && *fh > 0)
        entry.frame = GpuRect{fx.value_or(0), fy.value_or(0), *fw, *fh};
    return true;
}

}  // namespace

std::shared_ptr<GpuAtlas> GpuAtlas::Parse(const std::string& xml,
                                          std::shared_ptr<GpuTexture> texture, std::string& error) {
    if (!texture) {
        error = "atlas without a texture";
        return nullptr;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
    if (!parsed) {
        error = std::string("atlas XML: ") + parsed.description();
        return nullptr;
    }
    const pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) {
        error = "atlas XML has no TextureAtlas element";
        return nullptr;
    }
    auto atlas = std::make_shared<GpuAtlas>();
    atlas->texture_ = std::move(texture);
    atlas->imagePath_ = root.attribute("imagePath").value();
    for (const pugi::xml_node node : root.children("SubTexture")) {
        const std::string name = node.attribute("name").value();
        if (name.empty()) {
            error = "atlas region without a name";
            return nullptr;
        }
        Entry entry;
        // The texture is read through the atlas because the parameter was moved from above and is
        // now null.
        if (!ReadEntry(node, *atlas->texture_, entry, error)) return nullptr;
        // Only a name's first insertion extends names_: regions a, b, a leave the names a, b, with
        // the entry of a taken from the last one.
        if (atlas->entries_.insert_or_assign(name, entry).second) atlas->names_.push_back(name);
    }
    return atlas;
}

std::shared_ptr<GpuTexture> GpuAtlas::region(const std::string& name) const {
    const Entry* e = entry(name);
    if (!e) return nullptr;
    return GpuTexture::Region(texture_, e->region, e->rotated, e->frame);
}

// The pointer leads into the atlas's own map, so it must not outlive the atlas.
const GpuAtlas::Entry* GpuAtlas::entry(const std::string& name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

// Relies on the texture Parse has set; a default-constructed atlas holds none. Names and entries
// stay readable afterwards.
void GpuAtlas::release() {
    texture_->release();
}

}  // namespace tulvane::platform::gpu
