/*
 * Resolves a font name to the family to draw with, asking fontconfig once per distinct name and
 * keeping the answer in a map.
 */
#include "platform/gpu/GpuSystemFont.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <map>

namespace tulvane::platform::gpu {

namespace {

// The installed family fontconfig matches to the name, when it is that family.
std::string Installed(const std::string& fontName) {
    if (fontName.empty() || !FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fontName.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string family;
    if (match) {
        FcChar8* name = nullptr;
        // Fontconfig answers with its nearest match even for a name it does not have, so the
        // match's names, possibly several, are compared with the one asked for.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (strcasecmp(reinterpret_cast<const char*>(name), fontName.c_str()) == 0) {
                // Copied here because the string belongs to the match, destroyed below.
                family = reinterpret_cast<const char*>(name);
                break;
            }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

}  // namespace

const std::string& GpuSystemFont::Family(const std::string& fontName) {
    static std::map<std::string, std::string> families;
    auto it = families.find(fontName);
    if (it == families.end()) {
        std::string family = Installed(fontName);
        // The fallback is kept too, so a missing font is searched for once. References into a map
        // survive later insertions.
        it = families.emplace(fontName, family.empty() ? kFallback : family).first;
    }
    return it->second;
}

}  // namespace tulvane::platform::gpu
