#include "platform/gpu/GpuFontRegistry.h"

#include <map>

namespace tulvane::platform::gpu {

namespace {

struct Table {
    std::map<std::string, std::shared_ptr<GpuBitmapFont>> fonts;
    std::uint64_t version = 1;
};

Table& Fonts() {
    static Table table;
    return table;
}

}  // namespace

void GpuFontRegistry::Register(const std::string& name, std::shared_ptr<GpuBitmapFont> font) {
    Fonts().fonts[name] = std::move(font);
    ++Fonts().version;
}

void GpuFontRegistry::Unregister(const std::string& name) {
    Fonts().fonts.erase(name);
    ++Fonts().version;
}

std::shared_ptr<GpuBitmapFont> GpuFontRegistry::Find(const std::string& name) {
    const auto it = Fonts().fonts.find(name);
    return it == Fonts().fonts.end() ? nullptr : it->second;
}

std::uint64_t GpuFontRegistry::Version() {
    return Fonts().version;
}

void GpuFontRegistry::Clear() {
    Fonts().fonts.clear();
    ++Fonts().version;
}

}  // namespace tulvane::platform::gpu
