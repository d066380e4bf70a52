/*
 * Loads the boot package, the layout packages and the bitmap fonts into process-wide managers, and
 * walks the node trees of layouts to pose, place or list them. A LayoutWorld has to exist before
 * the factories of Layouts() are used, and two must not overlap, since each resets the shared
 * state when it is made and when it goes. For a picture, call PoseShown before PlaceForStage,
 * which reaches only the children of the current frames. TextLabels moves the clips and leaves
 * them on frame 1, so a pose has to be made again after it.
 */
#include "support/LayoutWorld.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "orvex/ConvertedClip.h"
#include "orvex/controls/StageAlignSprite.h"
#include "orvex/vell/FilterParser.h"
#include "platform/gpu/GpuPng.h"
#include "support/ProcessState.h"
#include "ui/generated/loadingScreen_Layouts.h"
#include "ui/generated/newUserFlow_Layouts.h"
#include "ui/generated/playui_Layouts.h"
#if __has_include("ui/generated/ui_Layouts.h")
#include "ui/generated/ui_Layouts.h"
// Defined only when the build has generated this header; without it the file still compiles and
// Layouts() leaves those classes out.
#define TULVANE_HAVE_UI_LAYOUTS 1
#endif

namespace fs = std::filesystem;

namespace tulvane::testing {

namespace {

// Binary mode keeps package and image bytes unchanged on every platform. A file that cannot be
// opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Matches by prefix, so numbered labels such as "stop2" count as stops too.
bool IsStop(const std::string& label) {
    return label.rfind("stop", 0) == 0;
}

// The last frame of the first "in" segment of the clip, or 0 when it has none.
int ShownFrame(const orvex::ConvertedClip& clip) {
    // Returns 0 for a clip without scenes; PoseShown turns that into frame 1. Only the first
    // scene's labels are looked at.
    if (clip.scenes().empty()) return 0;
    const auto& labels = clip.scenes().front().labels;
    // A clip played from frame 1 to its stop shows its end.
    if (!labels.empty() && IsStop(labels.front().name)) return labels.front().frame;
    for (const auto& label : labels) {
        if (label.name == "buttonIn") return clip.totalFrames();
        if (label.name == "heart3InEnd") return label.frame;  // a hearts clip: three of five
    }
    // The order of this list decides, not the order of the labels: a clip with both "ready" and
    // "in" is posed by its "in" segment.
    static const char* const ins[] = {"in", "popupIn", "bubbleIn", "timerIn", "ready"};
    for (const char* in : ins) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (labels[i].name != in) continue;
            // Stops inside the segment do not end it; the next other label does. With "in" at 1,
            // "stop" at 10 and "out" at 11 the result is 10. If only stops follow, the segment
            // runs to the clip's last frame.
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                if (!IsStop(labels[j].name)) return labels[j].frame - 1;
            return clip.totalFrames();
        }
    }
    return 0;
}

// Every label below the node on every frame of every clip (a clip is left on frame 1).
void CollectLabels(
    platform::gpu::GpuNode& node, const std::map<const platform::gpu::GpuNode*, std::string>& names,
    std::set<const platform::gpu::GpuNode*>& seen,
    std::vector<std::pair<std::string, std::shared_ptr<platform::gpu::GpuTextLabel>>>& out) {
    auto* group = dynamic_cast<platform::gpu::GpuGroup*>(&node);
    if (!group) return;
    auto* clip = dynamic_cast<orvex::ConvertedClip*>(&node);
    // A group that is not a clip has a single set of children, so one pass is enough.
    const int frames = clip ? clip->totalFrames() : 1;
    for (int frame = 1; frame <= frames; ++frame) {
        if (clip) clip->seekAndStop(frame);
        // Read after the seek, because the frame decides which children there are.
        const auto children = group->children();
        for (const auto& child : children) {
            if (auto label = std::dynamic_pointer_cast<platform::gpu::GpuTextLabel>(child)) {
                // A label that stays over several frames is listed once, at its first sight. The
                // list holds a shared pointer to it, so its address cannot be reused by another
                // label during the walk.
                if (!seen.insert(label.get()).second) continue;
                const auto found = names.find(label.get());
                out.emplace_back(found == names.end() ? "" : found->second, label);
            }
            // Nested clips are walked again on each frame of their parent, so the work multiplies:
            // 20 frames around a clip of 30 make 600 passes.
            CollectLabels(*child, names, seen, out);
        }
    }
    if (clip) clip->seekAndStop(1);
}

}  // namespace

LayoutWorld::LayoutWorld(const std::string& stfDir, const std::string& packageDir,
                         const std::string& fontDir) {
    // The fake platform is a member, so it already exists here and outlives the destructor's body,
    // which resets the state once more.
    ResetProcessState();
    // Runs each decoding job at once in the caller, so loading does not depend on a worker thread
    // or on frames being run.
    StfImageDecoder::HoldForTests([](StfImageDecoder::Job job) { job(); });
    // Has to be set before loadPackages, which makes the first load.
    StfManager::Get().setBeforeFirstLoad(orvex::FilterParser::Init);
    loadPackages(stfDir, packageDir);
    loadFonts(fontDir);
}

LayoutWorld::~LayoutWorld() {
    StfImageDecoder::HoldForTests(nullptr);
    orvex::FilterParser::ResetForTests();
    ResetProcessState();
}

void LayoutWorld::loadPackages(const std::string& stfDir, const std::string& packageDir) {
    // A missing boot package is noted in the problems instead of thrown. A package or font folder
    // that does not exist does throw, from its directory_iterator.
    const fs::path boot = fs::path(stfDir) / "loadingScreen.stf";
    if (!fs::exists(boot)) problems_.push_back("no boot package at " + boot.string());
    StfManager::Get().loadEmbeddedStf("loadingScreen_stf", Read(boot));
    // Layout packages are those with a folder of layout fields beside them; the
    // character packages have none.
    for (const auto& entry : fs::directory_iterator(packageDir)) {
        if (entry.path().extension() != ".stf") continue;
        // The key is also the folder's name: "playui.stf" gives "playui_stf" and is loaded only if
        // packageDir has a folder called that.
        const std::string key = entry.path().stem().string() + "_stf";
        if (!fs::is_directory(fs::path(packageDir) / key)) continue;
        StfManager::Get().loadEmbeddedStf(key, Read(entry.path()));
    }
}

void LayoutWorld::loadFonts(const std::string& fontDir) {
    for (const auto& entry : fs::directory_iterator(fontDir)) {
        if (entry.path().extension() != ".fnt") continue;
        // The image is the PNG with the same stem beside the .fnt file, and the stem is the name
        // the font is registered under.
        fs::path image = entry.path();
        image.replace_extension(".png");
        const std::string bytes = Read(image);
        std::string error;
        const auto bitmap = platform::gpu::GpuPng::Decode(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
        // A decoding error skips the registration. When the registration itself fails, the message
        // ends without a reason, because the error text is empty.
        if (!error.empty() || !FontManager::LoadEmbededBitmapFont(entry.path().stem().string(),
                                                                  bitmap, Read(entry.path())))
            problems_.push_back("font " + entry.path().string() + " did not load " + error);
    }
}

std::vector<LayoutWorld::Layout> LayoutWorld::Layouts() {
    std::vector<Layout> all;
    // Generic, so each package's list may have its own type as long as its entries unpack into a
    // name and a factory.
    auto add = [&all](const auto& list) {
        for (const auto& [name, make] : list) all.push_back({name, make});
    };
    add(loadingScreen_Layouts());
    add(newUserFlow_Layouts());
    add(playui_Layouts());
#ifdef TULVANE_HAVE_UI_LAYOUTS
    add(ui_Layouts());
#endif
    return all;
}

void LayoutWorld::PoseShown(platform::gpu::GpuNode& node) {
    if (auto* clip = dynamic_cast<orvex::ConvertedClip*>(&node)) {
        const int frame = ShownFrame(*clip);
        // Clips without a shown frame are stopped on frame 1 too, so the pose does not depend on
        // where they stood before.
        clip->seekAndStop(frame > 0 ? frame : 1);
    }
    auto* group = dynamic_cast<platform::gpu::GpuGroup*>(&node);
    if (!group) return;
    // The children of the frame just shown.
    const auto children = group->children();
    for (const auto& child : children) PoseShown(*child);
}

void LayoutWorld::PlaceForStage(platform::gpu::GpuNode& node, int width, int height) {
    // The walk goes on below an aligned group, so aligned groups nested inside it are resized to
    // the same full stage.
    if (auto* group = dynamic_cast<orvex::StageAlignSprite*>(&node))
        group->forceResize(width, height);
    auto* group = dynamic_cast<platform::gpu::GpuGroup*>(&node);
    if (!group) return;
    const auto children = group->children();
    for (const auto& child : children) PlaceForStage(*child, width, height);
}

std::vector<std::pair<std::string, std::shared_ptr<platform::gpu::GpuTextLabel>>>
LayoutWorld::TextLabels(orvex::MappedInstance& layout) {
    std::map<const platform::gpu::GpuNode*, std::string> names;
    // Turns the layout's name-to-node map round for lookup by node; if two names share a node, the
    // one visited last is kept.
    for (const auto& [name, node] : layout.instanceMap()) names[node.get()] = name;
    std::set<const platform::gpu::GpuNode*> seen;
    std::vector<std::pair<std::string, std::shared_ptr<platform::gpu::GpuTextLabel>>> out;
    CollectLabels(layout, names, seen, out);
    return out;
}

}  // namespace tulvane::testing
