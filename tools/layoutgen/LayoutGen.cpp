// Writes the layout classes of asset packages: one header per symbol, named by the
// package key without "_stf", "_" and the symbol name, with one field per mapped object
// of the symbol, named by its mapped name and typed by its kind, and one index per
// package ("<key without _stf>_Layouts.h") that builds each of its classes by name, so
// that checks and the gallery reach every class of a package without naming them:
//   tulvane-layoutgen OUTPUT_DIR KEY=PACKAGE.stf...
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"
#include "framework/graphics/renderer/pexa/stf/StfReadError.h"
#include "orvex/clipdata/ClipDataError.h"
#include "orvex/clipdata/ClipDataReader.h"

using tulvane::orvex::ClipKitType;
using tulvane::orvex::ClipObjectDef;
using tulvane::orvex::ClipObjectType;

namespace {

struct Kind {
    const char* type;
    const char* header;
};

Kind KindOf(const ClipObjectDef& def) {
    switch (def.type) {
        case ClipObjectType::Timeline:
            return {"orvex::ConvertedClip", "orvex/ConvertedClip.h"};
        case ClipObjectType::PixelMask:
            return {"orvex::PixelMaskDisplayObject", "orvex/PixelMaskDisplayObject.h"};
        case ClipObjectType::Sprite:
            return {"orvex::ConvertedSprite", "orvex/ConvertedSprite.h"};
        case ClipObjectType::TiledSprite:
            return {"orvex::TiledSprite", "orvex/TiledSprite.h"};
        case ClipObjectType::AlignSprite:
            return {"orvex::StageAlignSprite", "orvex/controls/StageAlignSprite.h"};
        case ClipObjectType::ImageHolder:
            return {"ImageHolder", "framework/graphics/renderer/pexa/ImageHolder.h"};
        case ClipObjectType::Image:
            return {"orvex::ConvertedImage", "orvex/ConvertedImage.h"};
        case ClipObjectType::Quad:
            return {"platform::gpu::GpuQuad", "platform/gpu/GpuQuad.h"};
        case ClipObjectType::TextField:
            return {"platform::gpu::GpuTextLabel", "platform/gpu/GpuTextLabel.h"};
        case ClipObjectType::Kit:
            break;
    }
    switch (def.kit) {
        case ClipKitType::Button:
            return {"orvex::UnscaledButton", "orvex/controls/UnscaledButton.h"};
        case ClipKitType::TabBar:
            return {"orvex::ManualTabBar", "orvex/controls/ManualTabBar.h"};
        case ClipKitType::ProgressBar:
            return {"platform::controls::ProgressMeter", "platform/controls/ProgressMeter.h"};
        case ClipKitType::TogglePanel:
            return {"orvex::TogglePanel", "orvex/controls/TogglePanel.h"};
        case ClipKitType::ScrollList:
            return {"orvex::PooledList", "orvex/controls/PooledList.h"};
        case ClipKitType::ScrollText:
            return {"platform::controls::ScrollingText", "platform/controls/ScrollingText.h"};
        case ClipKitType::Scale9:
            return {"orvex::Scale9Proxy", "orvex/controls/Scale9Proxy.h"};
        case ClipKitType::Slider:
            return {"orvex::SliderProxy", "orvex/controls/SliderProxy.h"};
        case ClipKitType::PageIndicator:
            return {"orvex::PageIndicatorProxy", "orvex/controls/PageIndicatorProxy.h"};
        case ClipKitType::TextInput:
            return {"platform::controls::TypingField", "platform/controls/TypingField.h"};
        case ClipKitType::None:
            break;
    }
    return {"platform::gpu::GpuNode", "platform/gpu/GpuNode.h"};
}

std::string ClassText(const std::string& key, const tulvane::orvex::ClipDocument& doc,
                      const std::string& className) {
    std::map<std::string, Kind> fields;  // in the order of their names' text
    for (const auto& def : doc.objects)
        if (def.useMap) fields.emplace(def.mappedName, KindOf(def));
    std::map<std::string, bool> headers{{"orvex/vell/MappedInstance.h", true}};
    for (const auto& [name, kind] : fields) headers[kind.header] = true;
    std::string out = "// Written by tulvane-layoutgen from the package \"" + key +
                      "\": do not edit.\n#pragma once\n\n#include <memory>\n\n";
    for (const auto& [header, unused] : headers) out += "#include \"" + header + "\"\n";
    out += "\nnamespace tulvane {\n\nclass " + className +
           " : public orvex::MappedInstance {\npublic:\n    explicit " + className +
           "(bool autoPlay = true, bool disposeXMLOnCreate = false)\n        : MappedInstance(\"" +
           key + "\", \"" + doc.name + "\", autoPlay, disposeXMLOnCreate) {\n        bindFields({";
    bool first = true;
    for (const auto& [name, kind] : fields) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "            {\"" + name + "\", Bind(" + name + ")}";
    }
    out += "});\n    }\n\n";
    for (const auto& [name, kind] : fields)
        out += "    std::shared_ptr<" + std::string(kind.type) + "> " + name + ";\n";
    out += "};\n\n}  // namespace tulvane\n";
    return out;
}

std::string IndexText(const std::string& key, const std::string& base,
                      const std::vector<std::string>& classNames) {
    std::string out = "// Written by tulvane-layoutgen from the package \"" + key +
                      "\": do not edit.\n#pragma once\n\n#include <functional>\n#include "
                      "<memory>\n#include <string>\n#include <utility>\n#include <vector>\n\n";
    for (const auto& name : classNames) out += "#include \"" + name + ".h\"\n";
    out +=
        "\nnamespace tulvane {\n\n// Every layout class of the package, each built with auto-play "
        "off.\ninline const std::vector<std::pair<std::string, "
        "std::function<std::shared_ptr<orvex::MappedInstance>()>>>&\n" +
        base +
        "_Layouts() {\n    static const std::vector<\n        std::pair<std::string, "
        "std::function<std::shared_ptr<orvex::MappedInstance>()>>>\n        list = {";
    bool first = true;
    for (const auto& name : classNames) {
        out += first ? "\n" : ",\n";
        first = false;
        out +=
            "            {\"" + name + "\", [] { return std::make_shared<" + name + ">(false); }}";
    }
    out += "};\n    return list;\n}\n\n}  // namespace tulvane\n";
    return out;
}

void WriteIfChanged(const std::filesystem::path& file, const std::string& text) {
    std::ifstream old(file, std::ios::binary);
    const std::string had((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (had != text) std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: tulvane-layoutgen OUTPUT_DIR KEY=PACKAGE.stf...\n";
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            std::cerr << arg << ": expected KEY=PACKAGE.stf\n";
            return 2;
        }
        const std::string key = arg.substr(0, eq), path = arg.substr(eq + 1);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::string base = key;
        if (base.size() > 4 && base.ends_with("_stf")) base.resize(base.size() - 4);
        try {
            tulvane::StfFileParser::Progress progress;
            const auto contents = tulvane::StfFileParser::Parse(bytes, progress);
            std::vector<std::string> classNames;
            for (const auto& symbol : contents.symbols) {
                const auto doc = tulvane::orvex::ClipDataReader::Parse(symbol.document);
                const std::string className = base + "_" + doc.name;
                WriteIfChanged(outDir / (className + ".h"), ClassText(key, doc, className));
                classNames.push_back(className);
            }
            std::sort(classNames.begin(), classNames.end());
            // Written every time: the build knows this file, not the class headers, so
            // what includes the index is rebuilt when any class of the package changed.
            std::ofstream(outDir / (base + "_Layouts.h"), std::ios::binary)
                << IndexText(key, base, classNames);
        } catch (const std::exception& error) {
            std::cerr << path << ": " << error.what() << "\n";
            return 1;
        }
    }
    return 0;
}
