/*
 * Walks an authored display tree depth first and writes object entries into a clip document, while
 * the pictures met on the way gather in a texture list that ProcessAtlases packs afterwards.
 * ExportRecursive reserves an entry, names and places it, then hands groups to ChooseContainerType
 * and the rest to ExportLeaf; children come back to ExportRecursive, directly or through the frame
 * capture of a timeline. The state is one static object shared by all calls, so exports must not
 * overlap. The texture list outlasts a single Export and is dropped by ResetExport, so several
 * documents can share atlases.
 */
#include "orvex/export/ClipExporter.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <typeinfo>

#include "orvex/ClipNumbers.h"
#include "orvex/export/AuthoredFrames.h"
#include "orvex/export/ClipExportError.h"
#include "orvex/export/TextureList.h"
#include "orvex/vell/FilterParser.h"
#include "platform/display/DisplayGroup.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/PixelView.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/TextBox.h"
#include "platform/display/TimelineClip.h"
#include "platform/display/VectorShape.h"

namespace tulvane::orvex {

using platform::display::DisplayGroup;
using platform::display::DisplayMatrix;
using platform::display::DisplayNode;
using platform::display::PixelData;
using platform::display::TextBox;
using platform::display::TimelineClip;
using platform::gpu::GpuMatrix;

const std::string ClipExporter::ERROR_TILE =
    "Error, when tiling an image, you must only have one child, and it must be an Bitmap or a "
    "Shape";
const std::string ClipExporter::ERROR_UNKNOWN_CLASS =
    "Error: You must define the GPU equivalent of the following class:";
// Ends in a space because the object's name is appended directly; the unknown-class message gets
// its space where it is thrown.
const std::string ClipExporter::ERROR_PIXELMASK = "Error: a pixel mask must be a timeline: ";
const std::string ClipExporter::ERROR_FILTER = "Error: no such kind of filter: ";

// Working data of the export. Export renews the document, the maps and two of the counters; the
// texture list and the image counter carry on until ResetExport.
struct ClipExporter::State {
    std::unique_ptr<TextureList> textures;
    std::shared_ptr<ClipDocument> doc;
    bool sortBitmaps = true;
    // Borrowed from the caller of Export, whose maps must live until that call returns.
    KindMap* kinds = nullptr;
    NameMap* names = nullptr;
    int clipCounter = 0, imageCounter = 0, componentCounter = 0;
    double scale = 1;
    // Full path of each exported node, such as "mc0_arm"; children build their own path on it.
    std::map<const DisplayNode*, std::string> pathMap;
    // The last part of the path alone, generated names included; timeline frames refer to children
    // by it.
    std::map<const DisplayNode*, std::string> nameMap;
    // The shapes that stand for groups' own drawings, by the group that draws them;
    // they live until the maps that name them are cleared.
    std::map<const DisplayNode*, std::shared_ptr<platform::display::VectorShape>> drawings;
    std::map<const DisplayNode*, const DisplayNode*> drawingOwner;
};

namespace {

constexpr const char* kOrvex = "tulvane::orvex::";
constexpr const char* kGpu = "tulvane::platform::gpu::";
constexpr const char* kKit = "tulvane::platform::controls::";

// Gives the qualified class name for an entry whose type is already chosen. Kit entries leave the
// first switch and are told apart by their kit type; a kit of type None yields an empty string.
std::string KindOf(const ClipObjectDef& def) {
    const std::string o = kOrvex, g = kGpu, k = kKit;
    switch (def.type) {
        case ClipObjectType::Timeline:
            return o + "ConvertedClip";
        case ClipObjectType::Sprite:
            return o + "ConvertedSprite";
        case ClipObjectType::TiledSprite:
            return o + "TiledSprite";
        case ClipObjectType::PixelMask:
            return o + "PixelMaskDisplayObject";
        case ClipObjectType::AlignSprite:
            return o + "StageAlignSprite";
        case ClipObjectType::ImageHolder:
            return "tulvane::ImageHolder";
        case ClipObjectType::Image:
            return g + "GpuPicture";
        case ClipObjectType::Quad:
            return g + "GpuQuad";
        case ClipObjectType::TextField:
            return g + "GpuTextLabel";
        case ClipObjectType::Kit:
            break;
    }
    switch (def.kit) {
        case ClipKitType::Button:
            return k + "TapButton";
        case ClipKitType::ProgressBar:
            return k + "ProgressMeter";
        case ClipKitType::TabBar:
            return k + "TabRow";
        case ClipKitType::TogglePanel:
            return o + "TogglePanel";
        case ClipKitType::ScrollList:
            return o + "PooledList";
        case ClipKitType::ScrollText:
            return k + "ScrollingText";
        case ClipKitType::Slider:
            return o + "SliderProxy";
        case ClipKitType::Scale9:
            return o + "Scale9Proxy";
        case ClipKitType::PageIndicator:
            return k + "PageDots";
        case ClipKitType::TextInput:
            return k + "TypingField";
        case ClipKitType::None:
            break;
    }
    return {};
}

// Compares exactly and ignores the translation, so a scale of 0.9999 still counts as a transform.
bool IsIdentityLinear(const DisplayMatrix& m) {
    return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1;
}

// The writer rounds each component to the decimals of its encoding.
GpuMatrix ToGpu(const DisplayMatrix& m, double scale) {
    GpuMatrix g;
    g.a = m.a;
    g.b = m.b;
    g.c = m.c;
    g.d = m.d;
    // Only the translation is scaled: 10 at scale 2 becomes 20, while a, b, c and d stay. Pictures
    // and nested positions already carry the export scale, so scaling the linear part too would
    // apply it again at every level.
    g.tx = m.tx * scale;
    g.ty = m.ty * scale;
    return g;
}

}  // namespace

ClipExporter::State& ClipExporter::S() {
    static State state;
    return state;
}

void ClipExporter::Init() {
    FilterParser::Init();
}

// Encodes the object's filters one by one in their order, with each setting written as a number. A
// kind missing from the table stops the export with an exception rather than dropping the filter.
std::vector<std::string> ClipExporter::FilterData(const DisplayNode& object) {
    // Authored kinds by their names, the way filters of the display list name them.
    static const std::map<std::string, BitmapFilter::Kind> kinds = {
        {"bevel", BitmapFilter::Kind::Bevel},
        {"blur", BitmapFilter::Kind::Blur},
        {"colorMatrix", BitmapFilter::Kind::ColorMatrix},
        {"convolution", BitmapFilter::Kind::Convolution},
        {"displacementMap", BitmapFilter::Kind::DisplacementMap},
        {"dropShadow", BitmapFilter::Kind::DropShadow},
        {"glow", BitmapFilter::Kind::Glow},
        {"gradientBevel", BitmapFilter::Kind::GradientBevel},
        {"gradientGlow", BitmapFilter::Kind::GradientGlow},
    };
    std::vector<std::string> data;
    for (const auto& f : object.filters()) {
        auto kind = kinds.find(f.kind);
        if (kind == kinds.end()) throw ClipExportError(ERROR_FILTER + f.kind);
        BitmapFilter filter;
        filter.kind = kind->second;
        for (const auto& [name, value] : f.settings)
            filter.settings.push_back({name, platform::amf::AmfValue::Number(value)});
        data.push_back(FilterParser::Encode(filter));
    }
    return data;
}

// Null before the first export or added picture and again after ResetExport. The list stays owned
// by the state, so the pointer must not be kept across a reset.
const TextureList* ClipExporter::textureList() {
    return S().textures.get();
}

// Drops the gathered pictures and the lookup maps. The clip and component counters are left alone
// because Export restarts them itself.
void ClipExporter::ResetExport() {
    State& s = S();
    if (s.textures) s.textures->dispose();
    s.textures.reset();
    s.pathMap.clear();
    s.nameMap.clear();
    s.drawingOwner.clear();
    s.drawings.clear();
    // Restarted here and not in Export: documents that share one texture list go on counting, so
    // their generated picture names do not collide.
    s.imageCounter = 0;
}

std::shared_ptr<ClipDocument> ClipExporter::Export(DisplayNode& sourceClip,
                                                   const std::string& clipName, int frameRate,
                                                   KindMap& instanceMap, NameMap& instanceNameMap,
                                                   bool sortBitmaps, double exportScale) {
    State& s = S();
    // An existing list is kept, so pictures from earlier exports are packed together with the new
    // ones.
    if (!s.textures) s.textures = std::make_unique<TextureList>();
    s.clipCounter = 0;
    s.componentCounter = 0;
    s.scale = exportScale;
    s.kinds = &instanceMap;
    s.names = &instanceNameMap;
    s.sortBitmaps = sortBitmaps;
    // These maps are keyed by raw addresses. A leftover entry could match a new object at the same
    // address, or put an old parent's path in front of the new root's name.
    s.pathMap.clear();
    s.nameMap.clear();
    s.drawingOwner.clear();
    s.drawings.clear();
    s.doc = std::make_shared<ClipDocument>();
    s.doc->version = std::string(VERSION);
    s.doc->frameRate = frameRate;
    s.doc->name = clipName;
    // The root is exported as a timeline even with a single frame, unless an earlier rule in
    // ChooseContainerType claims it.
    ExportRecursive(sourceClip, true);
    // The state gives up its hold, but picture records still share the document through their
    // image references.
    auto doc = std::move(s.doc);
    s.doc.reset();
    return doc;
}

// Packs what the list has gathered and returns one key per atlas made by this call. With the
// prefix "hero" and two atlases the keys are "hero-atlas0" and "hero-atlas1".
std::vector<std::string> ClipExporter::ProcessAtlases(
    const std::string& atlasKeyPrefix, std::vector<std::shared_ptr<PixelData>>& outAtlasBitmaps,
    std::vector<std::string>& outAtlasXMLs, const std::vector<std::vector<std::string>>& screens) {
    State& s = S();
    if (!s.textures) s.textures = std::make_unique<TextureList>();
    // The output lists may already hold atlases of earlier calls. Only the growth is counted, and
    // the numbering of the keys starts at 0 each time.
    const std::size_t before = outAtlasXMLs.size();
    s.textures->exportTextureAtlases(outAtlasBitmaps, outAtlasXMLs, s.sortBitmaps, screens);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < outAtlasXMLs.size() - before; ++i)
        keys.push_back(atlasKeyPrefix + "-atlas" + std::to_string(i));
    return keys;
}

// Puts a picture into the shared list without any document, so it is packed by the next
// ProcessAtlases along with the exported ones.
void ClipExporter::AddPicture(const PixelData& pixels, const std::string& name) {
    State& s = S();
    if (!s.textures) s.textures = std::make_unique<TextureList>();
    s.textures->addPicture(pixels, name);
}

// Keeps the well-formed UTF-8 characters of the text and drops the other bytes.
std::string ClipExporter::SanitizeString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xC3 shifted right by 5 is 6, so two bytes. A
        // continuation byte or 0xF8 and above gives 0, which is invalid.
        std::size_t length = c < 0x80         ? 1
                             : (c >> 5) == 6  ? 2
                             : (c >> 4) == 14 ? 3
                             : (c >> 3) == 30 ? 4
                                              : 0;
        // The length is checked against the end first, so the loop below never reads past a
        // character cut off by the end of the text.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // Overlong forms and surrogates are no characters.
            unsigned cp = c & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            // Smallest code point that needs each length, indexed by length. The bytes C3 A9 give
            // (3 << 6) | 0x29 = 0xE9, which is at least 0x80 and passes; C0 80 gives 0 and fails.
            const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = cp >= least[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (valid) out.append(text.substr(i, length));
        // A bad sequence costs only its first byte, so a good character right behind it survives:
        // C3 41 loses C3 and keeps "A".
        i += valid ? length : 1;
    }
    return out;
}

// Reads a property as a flag. True, the number 1 and the exact texts "true" and "1" count as set;
// a missing property, the number 2 or "True" do not.
bool ClipExporter::CheckProperty(const DisplayNode& object, const std::string& name) {
    const DisplayNode::Property* p = object.property(name);
    if (!p) return false;
    if (const bool* b = std::get_if<bool>(p)) return *b;
    if (const double* d = std::get_if<double>(p)) return *d == 1;
    const std::string& t = std::get<std::string>(*p);
    return t == "true" || t == "1";
}

// Gives a property as text whatever its stored type. A missing property and an empty text both
// come back empty, so callers that must tell them apart test for presence first.
std::string ClipExporter::PropertyText(const DisplayNode& object, const std::string& name) {
    const DisplayNode::Property* p = object.property(name);
    if (!p) return {};
    if (const bool* b = std::get_if<bool>(p)) return *b ? "true" : "false";
    if (const double* d = std::get_if<double>(p)) return ClipNumbers::Shortest(*d);
    return std::get<std::string>(*p);
}

// Names the object's dynamic type, readable where demangling works and mangled otherwise.
std::string ClipExporter::ClassName(const DisplayNode& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates its result with malloc, so it is freed here, after the copy; freeing
    // null on failure is harmless.
    std::free(readable);
    return name;
}

// Writes a whole-number position, and only when it is not 0, 0. It does not clear an earlier
// position, so callers that replace one must reset it first.
void ClipExporter::SetPositionXML(double x, double y, ClipObjectDef& node) {
    const int wx = ClipNumbers::Whole(x), wy = ClipNumbers::Whole(y);
    if (wx != 0 || wy != 0) node.position = ClipObjectDef::Position{wx, wy};
}

// Exports one node with everything below it and returns its index. The entry is appended before
// the children are visited, so the root is 0 and a parent's index is lower than those of its
// children.
int ClipExporter::ExportRecursive(DisplayNode& object, bool ignoreTotalFrames, bool onTimeline) {
    State& s = S();
    const int index = static_cast<int>(s.doc->objects.size());
    s.doc->objects.emplace_back();
    // Looks the entry up anew on every use, because exporting children appends to the same list
    // and may move its entries.
    auto def = [&]() -> ClipObjectDef& { return s.doc->objects[static_cast<std::size_t>(index)]; };

    // Naming.
    const std::string& authored = object.name();
    // Unnamed shapes and bitmaps are counted apart from other objects and stay out of the caller's
    // maps.
    const bool shapeOrBitmap = AuthoredFrames::IsVectorShape(object) ||
                               dynamic_cast<const platform::display::PixelView*>(&object);
    std::string name;
    // Our display list leaves an object without a name empty where an authoring runtime
    // would have named it "instance" and a number.
    if (authored.empty() || authored.rfind("instance", 0) == 0) {
        if (shapeOrBitmap) {
            name = "img" + std::to_string(s.imageCounter++);
            def().useMap = false;
        } else {
            // Must be read before the counter goes up: only the first unnamed object of this sort,
            // "mc0", enters the caller's maps.
            def().useMap = s.clipCounter == 0;
            name = "mc" + std::to_string(s.clipCounter++);
        }
    } else if (authored.rfind("__id", 0) == 0) {
        // A name that begins with "__id" is replaced by a counted one, but the object still enters
        // the maps.
        name = "cmp" + std::to_string(s.componentCounter++);
        def().useMap = true;
    } else {
        name = authored;
        def().useMap = true;
    }
    // An unnamed shape in "arm" under an unnamed root gets "mc0_arm_img0". The parent may lie
    // outside the exported tree, as the root's can; then the name stands alone.
    std::string mapped = name;
    const auto owner = s.drawingOwner.find(&object);
    const DisplayNode* parentNode = owner != s.drawingOwner.end() ? owner->second : object.parent();
    if (parentNode) {
        auto parent = s.pathMap.find(parentNode);
        if (parent != s.pathMap.end()) mapped = parent->second + "_" + name;
    }
    // Set before the children are exported, since they look up their parent's path here. A shape
    // exported again on a later frame overwrites its earlier entry.
    s.pathMap[&object] = mapped;
    s.nameMap[&object] = name;
    def().name = name;
    def().mappedName = mapped;

    if (object.alpha() != 1) def().alpha = object.alpha();

    const DisplayMatrix& m = object.matrix();
    const bool shape = AuthoredFrames::IsVectorShape(object);
    // A scaled or turned object gets a full matrix, the others a position. A shape gets only a
    // position here, because its linear part goes into its picture or into the timeline's frames.
    if (!IsIdentityLinear(m) && !shape)
        def().transform = ToGpu(m, s.scale);
    else
        SetPositionXML(object.x() * s.scale, object.y() * s.scale, def());

    if (dynamic_cast<DisplayGroup*>(&object))
        ChooseContainerType(object, index, ignoreTotalFrames);
    else
        ExportLeaf(object, index, onTimeline);

    // Comes last because the kind depends on the type chosen just above.
    if (def().useMap) {
        (*s.kinds)[&object] = KindOf(def());
        (*s.names)[&object] = mapped;
    }
    return index;
}

// Picks the type of a group by the first rule that matches, so the order of the tests decides when
// several apply. Scroll lists and image holders return without exporting children, pixel masks and
// timelines write frames, and the rest reach the plain child list at the end.
void ClipExporter::ChooseContainerType(DisplayNode& object, int index, bool ignoreTotalFrames) {
    State& s = S();
    auto def = [&]() -> ClipObjectDef& { return s.doc->objects[static_cast<std::size_t>(index)]; };
    auto& group = static_cast<DisplayGroup&>(object);
    auto* timeline = dynamic_cast<TimelineClip*>(&object);
    const double k = s.scale;
    auto kit = [&](ClipKitType type) {
        def().type = ClipObjectType::Kit;
        def().kit = type;
    };
    // Reads a number stored as such or as text. A missing property, a flag or text that is no
    // number gives 0.
    auto number = [&](const std::string& key) {
        const auto* p = object.property(key);
        if (!p) return 0.0;
        if (const double* d = std::get_if<double>(p)) return *d;
        if (const std::string* t = std::get_if<std::string>(p))
            return ClipNumbers::Decimal(*t).value_or(0);
        return 0.0;
    };
    auto has = [&](const std::string& key) { return object.property(key) != nullptr; };

    if (CheckProperty(object, "isButton")) {
        kit(ClipKitType::Button);
    } else if (CheckProperty(object, "isProgressBar")) {
        kit(ClipKitType::ProgressBar);
    } else if (CheckProperty(object, "isTabBar")) {
        kit(ClipKitType::TabBar);
    } else if (CheckProperty(object, "isTogglePanel")) {
        kit(ClipKitType::TogglePanel);
        def().direction = PropertyText(object, "direction");
        def().stationaryToggle = CheckProperty(object, "stationaryToggle");
    } else if (CheckProperty(object, "isScrollList")) {
        kit(ClipKitType::ScrollList);
        // Authored sizes and gaps are unscaled, so each is multiplied here: a width of 120 at
        // scale 2 is written as 240.
        def().width = number("width") * k;
        def().height = number("height") * k;
        def().direction = PropertyText(object, "direction");
        // Set only when authored, so that an absent class stays distinct from an empty one.
        if (has("panelClass")) def().panelClass = PropertyText(object, "panelClass");
        def().gap = number("gap") * k;
        def().hgap = number("hgap") * k;
        def().vgap = number("vgap") * k;
        if (has("paging")) def().paging = PropertyText(object, "paging");
        return;
    } else if (CheckProperty(object, "isScrollText")) {
        kit(ClipKitType::ScrollText);
        def().width = number("width") * k;
        def().height = number("height") * k;
        def().direction = PropertyText(object, "direction");
        def().barDisplayMode = PropertyText(object, "barDisplayMode");
    } else if (CheckProperty(object, "isSlider")) {
        kit(ClipKitType::Slider);
    } else if (object.scale9Grid()) {
        kit(ClipKitType::Scale9);
        // The grid is in the group's own units and must follow the scale of the pictures it
        // divides.
        const auto& grid = *object.scale9Grid();
        def().gridX = grid.x * k;
        def().gridY = grid.y * k;
        def().gridW = grid.width * k;
        def().gridH = grid.height * k;
    } else if (CheckProperty(object, "isPageIndicator")) {
        kit(ClipKitType::PageIndicator);
    } else if (group.childByName("mcmask")) {
        // The frame export below casts to a timeline without checking, so any other group must be
        // stopped here.
        if (!timeline) throw ClipExportError(ERROR_PIXELMASK + object.name());
        def().type = ClipObjectType::PixelMask;
        AppendChildrenAndFrameDataXML(object, index);
        // The frames already list the children, so the plain child list is skipped.
        return;
    } else if (has("halign") || has("valign") || has("stagescale")) {
        def().type = ClipObjectType::AlignSprite;
        def().halign = PropertyText(object, "halign");
        def().valign = PropertyText(object, "valign");
        def().stagescale = PropertyText(object, "stagescale");
    } else if (CheckProperty(object, "isImageHolder")) {
        def().type = ClipObjectType::ImageHolder;
        def().width = number("width") * k;
        def().height = number("height") * k;
        // Below the root only clips with more than one frame become timelines; single-frame clips
        // go on to the tile test or end as plain sprites.
        return;
    } else if (timeline && (ignoreTotalFrames || timeline->totalFrames() > 1)) {
        def().type = ClipObjectType::Timeline;
        AppendChildrenAndFrameDataXML(object, index);
        return;
    } else if (has("tile")) {
        // The group's own drawing counts as its first child.
        const DisplayNode* drawing = OwnDrawing(object);
        const int count = group.numChildren() + (drawing ? 1 : 0);
        // With a count of one, the drawing is the only content if there is one, otherwise the
        // first child is. A drawing plus one child makes two, gives null and fails the test below.
        const DisplayNode* only = count != 1 ? nullptr : drawing ? drawing : group.childAt(0).get();
        if (!only || !(AuthoredFrames::IsVectorShape(*only) ||
                       dynamic_cast<const platform::display::PixelView*>(only)))
            throw ClipExportError(ERROR_TILE);
        def().type = ClipObjectType::TiledSprite;
    } else {
        def().type = ClipObjectType::Sprite;
    }
    AppendChildrenXML(object, index);
}

// Fills in the entry of an object that is no group: a picture, a text, or a placeholder for a
// button. Pictures are tested first, so static text becomes an image and never reaches the text
// branch.
void ClipExporter::ExportLeaf(DisplayNode& object, int index, bool onTimeline) {
    State& s = S();
    auto def = [&]() -> ClipObjectDef& { return s.doc->objects[static_cast<std::size_t>(index)]; };
    const double k = s.scale;
    auto* text = dynamic_cast<TextBox*>(&object);
    if (AuthoredFrames::IsPicture(object)) {
        def().type = ClipObjectType::Image;
        // The position set earlier is that of the object's origin. It must be cleared because a
        // new one of 0, 0 would not overwrite it.
        def().position.reset();
        // A shape outside a timeline is written without its scale and turn, so they go
        // into its picture; on a timeline every frame carries them.
        const bool bake = AuthoredFrames::IsVectorShape(object) && !onTimeline;
        const DisplayMatrix& m = object.matrix();
        // The translation is left at 0 since it is written as the position. The picture and the
        // bounds below use the same matrix, so the corner fits the pixels.
        const DisplayMatrix linear =
            bake ? DisplayMatrix{m.a, m.b, m.c, m.d, 0, 0} : DisplayMatrix{};
        auto record = s.textures->getBitmapInfoFromDisplayObject(object, def().name, k, linear);
        // Ties this image object to its picture record. The index stays valid while the object
        // list grows, and several objects may share one record.
        record->_xmlList.emplace_back(s.doc, index);
        const auto own = object.boundsIn(linear);
        const double left = own ? own->x : 0, top = own ? own->y : 0;
        // A picture starts at the corner of its bounds, not at the origin: x 50 with a left edge
        // of -20 at scale 2 gives (50 - 20) * 2 = 60. Without bounds the corner counts as 0.
        SetPositionXML((object.x() + left) * k, (object.y() + top) * k, def());
        return;
    }
    if (text) {
        if (text->type() == "input") {
            def().type = ClipObjectType::Kit;
            def().kit = ClipKitType::TextInput;
        } else {
            def().type = ClipObjectType::TextField;
        }
        def().position.reset();
        def().filters = FilterData(object);
        const auto format = text->defaultTextFormat().resolved();
        def().width = text->width() * k;
        def().height = text->height() * k;
        def().text = SanitizeString(text->text());
        def().font = format.font.value_or("");
        // The size comes from the format as set, not the resolved one; an unset size counts as 12,
        // so 24 at scale 2.
        def().size = text->defaultTextFormat().size.value_or(12) * k;
        def().color = format.colour.value_or(0);
        def().align = format.align.value_or("");
        // The gutter is taken off before scaling: x 13 at scale 2 gives (13 - 3) * 2 = 20.
        SetPositionXML((object.x() - AuthoredFrames::TEXTFIELD_GUTTER) * k,
                       (object.y() - AuthoredFrames::TEXTFIELD_GUTTER) * k, def());
        return;
    }
    if (dynamic_cast<const platform::display::SimpleButton*>(&object)) {
        // No GPU equivalent: a quad of no size stands in its place.
        def().type = ClipObjectType::Quad;
        def().color = SIMPLE_BUTTON_COLOR;
        return;
    }
    const std::string cls = ClassName(object);
    std::cerr << "Must implement: " << cls << "\n";
    // An unsupported class ends the whole export, so no document comes back with a gap in it.
    throw ClipExportError(ERROR_UNKNOWN_CLASS + " " + cls);
}

// Wraps what a group draws itself in a shape that can be exported like a child, or returns null
// when it draws nothing. The shape is made once per group and then reused, so the tile test and
// the child export see the same object.
DisplayNode* ClipExporter::OwnDrawing(DisplayNode& group) {
    State& s = S();
    auto* sprite = dynamic_cast<platform::display::DisplaySprite*>(&group);
    if (!sprite || sprite->graphics().empty()) return nullptr;
    auto& shape = s.drawings[&group];
    if (!shape) {
        shape = std::make_shared<platform::display::VectorShape>();
        shape->graphics() = sprite->graphics();
        // Without this entry the parentless shape would lose the group's path from its mapped
        // name.
        s.drawingOwner[shape.get()] = &group;
    }
    return shape.get();
}

// Exports the children in order, with the group's own drawing first, at the bottom. The list is
// built apart and stored at the end, because the recursion appends to the same object list.
void ClipExporter::AppendChildrenXML(DisplayNode& container, int index) {
    State& s = S();
    std::vector<ClipObjectDef::Child> children;
    if (DisplayNode* drawing = OwnDrawing(container)) {
        const int at = ExportRecursive(*drawing, false, false);
        children.push_back(ClipObjectDef::Child{at, drawing->name()});
    }
    for (const auto& child : static_cast<DisplayGroup&>(container).children()) {
        const int at = ExportRecursive(*child, false, false);
        // Takes the authored name, which may be empty, not the generated one in the child's own
        // entry.
        children.push_back(ClipObjectDef::Child{at, child->name()});
    }
    s.doc->objects[static_cast<std::size_t>(index)].children = std::move(children);
}

// Captures the clip frame by frame and writes each frame's children with their matrix and opacity.
// The argument must be a timeline, which both callers have checked.
void ClipExporter::AppendChildrenAndFrameDataXML(DisplayNode& timeline, int index) {
    State& s = S();
    auto& clip = static_cast<TimelineClip&>(timeline);
    const auto frames = AuthoredFrames::createFromClip(
        clip,
        [&](DisplayNode& child) {
            // Runs while the clip is being stepped, so a child is exported in the state of the
            // frame it is met on. The last argument keeps a shape's scale and turn out of its
            // picture, since the frames carry them.
            const int at = ExportRecursive(child, false, true);
            return AuthoredFrames::Written{s.nameMap[&child], at};
        },
        OwnDrawing(timeline));
    std::vector<ClipObjectDef::Frame> written;
    written.reserve(frames.frames.size());
    for (const auto& frame : frames.frames) {
        ClipObjectDef::Frame out;
        for (const auto& e : frame) {
            ClipObjectDef::FrameChild c;
            c.object = e.xmlObject;
            c.name = e.name;
            c.alpha = e.alpha;
            // The capture is unscaled, so the export scale enters here.
            c.matrix = ToGpu(e.matrix, s.scale);
            out.push_back(std::move(c));
        }
        written.push_back(std::move(out));
    }
    // Stored by index after the capture, when the entries that the callback appended are in place.
    s.doc->objects[static_cast<std::size_t>(index)].frames = std::move(written);
    ExportSceneData(timeline, index);
}

// Copies the clip's scenes with their lengths and labels, and derives the stop frames from the
// labels.
void ClipExporter::ExportSceneData(DisplayNode& timeline, int index) {
    State& s = S();
    auto& clip = static_cast<TimelineClip&>(timeline);
    std::vector<ClipObjectDef::Scene> scenes;
    for (const auto& scene : clip.scenes()) {
        ClipObjectDef::Scene out;
        out.name = scene.name;
        out.numFrames = scene.numFrames;
        for (const auto& label : scene.labels) {
            out.labels.push_back(ClipLabel{label.name, label.frame});
            // A label that begins with "stop", such as "stop" or "stop2", also marks its frame as
            // a stop and is kept as a label. Shorter or empty names simply do not match.
            if (label.name.compare(0, 4, "stop") == 0) out.stops.push_back(label.frame);
        }
        scenes.push_back(std::move(out));
    }
    s.doc->objects[static_cast<std::size_t>(index)].scenes = std::move(scenes);
}

}  // namespace tulvane::orvex
