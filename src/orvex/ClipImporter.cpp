/*
 * Turns a clip document into a tree of display objects. A first pass creates one object per
 * definition, in document order, so an index in the document is also the index of its object; a
 * second pass links children and configures controls by those indexes, which lets a parent refer
 * to objects that come later. A finishing step then does what needs the whole tree: validation,
 * masks, toggle panels and alignment to the stage. A failure on the way disposes of the objects
 * already listed and is thrown on. Font corrections and hooks are kept in tables shared by all
 * imports, so they must be registered before the import that needs them.
 */
#include "orvex/ClipImporter.h"

#include <cmath>
#include <utility>

#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/ImageHolder.h"
#include "orvex/ConvertedClip.h"
#include "orvex/ConvertedImage.h"
#include "orvex/ConvertedSprite.h"
#include "orvex/PixelMaskDisplayObject.h"
#include "orvex/TiledSprite.h"
#include "orvex/clipdata/ClipDataError.h"
#include "orvex/clipdata/ClipDataReader.h"
#include "orvex/clipdata/ClipTimeline.h"
#include "orvex/controls/ManualTabBar.h"
#include "orvex/controls/PageIndicatorProxy.h"
#include "orvex/controls/PooledList.h"
#include "orvex/controls/Scale9Proxy.h"
#include "orvex/controls/SliderProxy.h"
#include "orvex/controls/StageAlignSprite.h"
#include "orvex/controls/TogglePanel.h"
#include "orvex/controls/UnscaledButton.h"
#include "platform/controls/ProgressMeter.h"
#include "platform/controls/ScrollingText.h"
#include "platform/controls/TypingField.h"
#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuSystemTextLabel.h"
#include "platform/gpu/GpuTextLabel.h"

namespace tulvane::orvex {

namespace gpu = platform::gpu;
namespace kit = platform::controls;
using NodePtr = ClipImporter::NodePtr;

const std::string ClipImporter::ERROR_TEXTPROPERTIES =
    "The child textProperties should be of type TextField.";
const std::string ClipImporter::ERROR_SCALE9_CHILDREN =
    "Scale 9 incorrectly tracking it's children";
const std::string ClipImporter::ERROR_SCALE9_IMAGE =
    "The only child of a scale9 object should be it's image object";
// Ends in a colon because the name of the offending child is appended when it is thrown.
const std::string ClipImporter::ERROR_TABBAR_CHILD =
    "Every child of a tab bar should be a button: ";

namespace {

// The table is made at the first call, so fonts can be registered even while other static objects
// are still being initialised. The three functions after it work the same way.
std::map<std::string, double>& FontOffsets() {
    static std::map<std::string, double> table;
    return table;
}

std::map<std::string, int>& FontPads() {
    static std::map<std::string, int> table;
    return table;
}

// Empty until one is set, so it is tested before it is called.
ClipImporter::PreviewListHook& PreviewHook() {
    static ClipImporter::PreviewListHook hook;
    return hook;
}

ClipImporter::TextFilterReader& FilterReader() {
    static ClipImporter::TextFilterReader reader;
    return reader;
}

std::vector<gpu::GpuTextEffect> ReadFilters(const ClipObjectDef& def) {
    std::vector<gpu::GpuTextEffect> effects;
    // A missing reader is an error only for a field that has filters; without them the result is
    // simply empty.
    if (!def.filters.empty() && !FilterReader())
        throw ClipDataError("the text field " + def.name + " has filters and nothing reads them");
    for (const auto& data : def.filters) effects.push_back(FilterReader()(data));
    return effects;
}

// Made once: holds controls while they are validated on the stage.
const std::shared_ptr<gpu::GpuGroup>& ValidationContainer() {
    static const auto container = std::make_shared<gpu::GpuGroup>();
    return container;
}

// Null when no display is current, so callers test it; an import also works without a stage.
std::shared_ptr<gpu::GpuRoot> Stage() {
    auto* display = gpu::GpuDisplay::Current();
    return display ? display->root() : nullptr;
}

double ContentScale() {
    auto* display = gpu::GpuDisplay::Current();
    return display ? display->contentScaleFactor() : 1;
}

bool EndsWith(std::string_view text, std::string_view end) {
    // The length test comes first, because the unsigned subtraction would wrap for a text shorter
    // than its ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The match is exact; another text, an empty one included, gives `otherwise`, so the caller can
// pass the present mode to keep it.
kit::ScrollingPane::BarShowing BarShowingOf(const std::string& text,
                                            kit::ScrollingPane::BarShowing otherwise) {
    if (text == "float") return kit::ScrollingPane::BarShowing::Floating;
    if (text == "fixed") return kit::ScrollingPane::BarShowing::Fixed;
    if (text == "none") return kit::ScrollingPane::BarShowing::Hidden;
    return otherwise;
}

// In preview, a progress bar runs from 0 to 1 again and again while it is on the stage.
void AnimateInPreview(const std::shared_ptr<kit::ProgressMeter>& bar) {
    auto stage = Stage();
    if (!stage) return;
    // The connection's id is known only after connect returns, yet the callback needs it to
    // disconnect itself, so both share this cell.
    auto hook = std::make_shared<platform::Signal<double>::Id>(0);
    // Weak references, so that the animation keeps neither the bar nor the stage alive.
    std::weak_ptr<kit::ProgressMeter> weakBar = bar;
    std::weak_ptr<gpu::GpuRoot> weakStage = stage;
    *hook = stage->frameEntered.connect([weakBar, weakStage, hook](double) {
        auto b = weakBar.lock();
        auto s = weakStage.lock();
        // The bar has gone since the last frame: the callback takes itself off the signal.
        if (!b || b->disposed()) {
            if (s) s->frameEntered.disconnect(*hook);
            return;
        }
        // Off this stage the bar keeps its value, and it goes on from there when it comes back.
        if (b->top() != s.get()) return;
        const double next = b->value() + 0.01;
        // A value of 0.5 becomes 0.51; one of 0.995 would reach 1.005 and starts again at 0.
        b->setValue(next >= 1 ? 0 : next);
    });
}

}  // namespace

// What one import builds and what it finishes at its end.
struct ClipImporter::Import {
    // Held by reference: the document must stay alive until the import returns.
    const ClipDocument& doc;
    bool autoPlay;
    bool previewMode;
    // Parallel to doc.objects: objects[i] is made from definition i. Nothing may be skipped or
    // reordered here, as children are looked up by index.
    std::vector<NodePtr> objects;
    std::vector<std::shared_ptr<gpu::GpuAtlas>> atlases;
    // Each clip with the child that is to mask it, applied in finish.
    std::vector<std::pair<std::shared_ptr<ConvertedClip>, NodePtr>> masks;
    std::vector<std::shared_ptr<TogglePanel>> togglePanels;
    std::vector<std::shared_ptr<StageAlignSprite>> alignGroups;
    std::vector<std::shared_ptr<kit::ControlBase>> pending;  // to validate, in set-up order
    // Collected apart from the caller's map, so a failed import leaves that map as it was.
    InstanceMap mapped;

    // There is no range check; the index must come from the document and its object must already
    // be made.
    const NodePtr& object(int index) const { return objects[static_cast<std::size_t>(index)]; }

    // A failed import: nothing it built stays on the stage, on the clock or in wait.
    void abandon() {
        // The shared container outlives the import, so controls left in it by a broken validation
        // would turn up in the next one. It is emptied before the objects are disposed of, which
        // goes from the last made to the first.
        ValidationContainer()->removeChildren();
        ValidationContainer()->removeFromParent();
        pending.clear();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (*it) (*it)->dispose();
    }
};

std::shared_ptr<gpu::GpuGroup> ClipImporter::importFromXML(std::string_view clipDataXML,
                                                           InstanceMap* instanceMap, bool autoPlay,
                                                           bool previewMode) {
    return importDocument(ClipDataReader::Parse(clipDataXML), instanceMap, autoPlay, previewMode);
}

std::shared_ptr<gpu::GpuGroup> ClipImporter::importDocument(const ClipDocument& doc,
                                                            InstanceMap* instanceMap, bool autoPlay,
                                                            bool previewMode) {
    Import in{doc, autoPlay, previewMode, {}, {}, {}, {}, {}, {}, {}};
    try {
        // An atlas that comes back null still takes its place, so indexes keep matching
        // doc.atlases; it becomes an error only when an image refers to it.
        for (const std::string& key : doc.atlases)
            in.atlases.push_back(AtlasManager::GetTextureAtlas(key));
        in.objects.reserve(doc.objects.size());
        for (const ClipObjectDef& def : doc.objects) {
            NodePtr node = createObject(def, in);
            in.objects.push_back(node);
            // Two objects with the same mapped name leave the later one in the map.
            if (instanceMap && def.useMap) in.mapped[def.mappedName] = node;
        }
        // Starts only when all objects exist, as a definition can name children on either side of
        // its own place.
        for (std::size_t i = 0; i < doc.objects.size(); ++i) setUp(static_cast<int>(i), in);
        finish(in);
    } catch (...) {
        in.abandon();
        throw;
    }
    // Reached only by an import that succeeded. Names already in the caller's map are replaced,
    // its other entries stay.
    if (instanceMap)
        for (auto& [name, node] : in.mapped) (*instanceMap)[name] = std::move(node);
    // The first definition is the root. The result is null for a document without objects and also
    // when the first object is not a group.
    return in.objects.empty() ? nullptr : std::dynamic_pointer_cast<gpu::GpuGroup>(in.objects[0]);
}

// ---- first pass: build ----

NodePtr ClipImporter::createObject(const ClipObjectDef& def, Import& in) {
    NodePtr node;
    switch (def.type) {
        case ClipObjectType::Timeline:
            node = std::make_shared<ConvertedClip>();
            break;
        case ClipObjectType::Sprite:
            node = std::make_shared<ConvertedSprite>();
            break;
        case ClipObjectType::TiledSprite:
            node = std::make_shared<TiledSprite>();
            break;
        case ClipObjectType::Image:
            node = createImage(def, in);
            break;
        case ClipObjectType::Quad:
            node = createQuad(def);
            break;
        case ClipObjectType::PixelMask:
            node = std::make_shared<PixelMaskDisplayObject>();
            break;
        case ClipObjectType::TextField:
            node = createTextfield(def);
            // Text lets touches pass, so a label does not take them from what lies around it.
            node->setTouchable(false);
            break;
        case ClipObjectType::Kit:
            node = createKitComponent(def);
            break;
        case ClipObjectType::AlignSprite:
            node = std::make_shared<StageAlignSprite>();
            break;
        case ClipObjectType::ImageHolder:
            node = std::make_shared<ImageHolder>();
            break;
    }
    node->setName(def.name);
    // A full matrix wins over a plain position; with neither, the object stays where it was
    // constructed.
    if (def.transform)
        node->setTransformationMatrix(*def.transform);
    else if (def.position)
        node->setPosition(def.position->x, def.position->y);
    if (def.alpha) node->setAlpha(*def.alpha);
    // Comes after the placement above, because it shifts the y or the matrix set there; done
    // earlier, its shift would be overwritten.
    if (def.type == ClipObjectType::TextField) adjustTextfield(def, *node);
    return node;
}

NodePtr ClipImporter::createKitComponent(const ClipObjectDef& def) {
    switch (def.kit) {
        case ClipKitType::Button:
            return std::make_shared<UnscaledButton>();
        case ClipKitType::TabBar:
            return std::make_shared<ManualTabBar>();
        case ClipKitType::ProgressBar:
            return std::make_shared<kit::ProgressMeter>();
        case ClipKitType::TogglePanel:
            return std::make_shared<TogglePanel>();
        case ClipKitType::ScrollList:
            return std::make_shared<PooledList>();
        case ClipKitType::ScrollText:
            return std::make_shared<kit::ScrollingText>();
        case ClipKitType::Scale9:
            return std::make_shared<Scale9Proxy>();
        case ClipKitType::Slider:
            return std::make_shared<SliderProxy>();
        case ClipKitType::PageIndicator:
            return std::make_shared<PageIndicatorProxy>();
        case ClipKitType::TextInput:
            return std::make_shared<kit::TypingField>();
        case ClipKitType::None:
            break;
    }
    // Reached for None, where the definition says control but not which one.
    throw ClipDataError("a control without a subtype (" + def.name + ")");
}

NodePtr ClipImporter::createTextfield(const ClipObjectDef& def) {
    // The sizes are cut to whole numbers, not rounded: 12.8 becomes 12. The font is then chosen
    // for that cut size.
    const int size = static_cast<int>(def.size);
    const std::string fontName = FontManager::GetBestFontName(def.font, size);
    const int width = static_cast<int>(def.width), height = static_cast<int>(def.height);
    std::shared_ptr<gpu::GpuTextLabel> field;
    // A registered bitmap font gives a bitmap label; otherwise the system draws the text. Filters
    // are read only on the system path, so those of a bitmap text have no effect here.
    if (gpu::GpuFontRegistry::Find(fontName)) {
        field =
            std::make_shared<gpu::GpuTextLabel>(width, height, def.text, fontName, size, def.color);
    } else {
        auto systemText = std::make_shared<gpu::GpuSystemTextLabel>(width, height, def.text,
                                                                    fontName, size, def.color);
        systemText->setEffects(ReadFilters(def));
        field = systemText;
        Debug::Assert(false,
                      "Bitmap font not found for font: " + fontName +
                          ". Make sure this is intentional. (Current text: " + def.mappedName +
                          "." + def.name + ")",
                      Debug::LEVEL_MESSAGE);
    }
    using HAlign = gpu::GpuTextLabel::HAlign;
    // Texts other than center and right, an empty one included, align to the left.
    field->setHAlign(def.align == "center"  ? HAlign::Center
                     : def.align == "right" ? HAlign::Right
                                            : HAlign::Left);
    field->setVAlign(gpu::GpuTextLabel::VAlign::Top);
    return field;
}

void ClipImporter::adjustTextfield(const ClipObjectDef& def, gpu::GpuNode& field) {
    // Both tables are searched by the authored font name, not by the name that FontManager chose.
    // An offset takes precedence, and the pad of the same font is then ignored.
    if (const auto offset = FontOffsets().find(def.font); offset != FontOffsets().end()) {
        // The shift is worked out before the height changes. With a factor of 0.1 and a height of
        // 42, d is 4: a field at y 100 moves to 96 and grows to 46, so its bottom edge stays at
        // 142.
        const double d = std::round(offset->second * field.height());
        field.setY(field.y() - d);
        field.setHeight(field.height() + d);
    } else if (const auto pad = FontPads().find(def.font);
               pad != FontPads().end() && pad->second > 0) {
        gpu::GpuMatrix m = field.transformationMatrix();
        // Only the translation changes, so scale and rotation are kept and the field moves down by
        // the pad. A pad of 0 or less has been ruled out above.
        m.ty += pad->second;
        field.setTransformationMatrix(m);
    }
}

NodePtr ClipImporter::createImage(const ClipObjectDef& def, Import& in) {
    if (!def.texture) throw ClipDataError("the image " + def.name + " has no texture element");
    const auto atlasIndex = static_cast<std::size_t>(def.texture->atlas);
    const auto& atlas = in.atlases[atlasIndex];
    // Checked here rather than at loading, so the message can name the image that needs the atlas.
    if (!atlas)
        throw ClipDataError("the atlas " + in.doc.atlases[atlasIndex] + " of the image " +
                            def.name + " is not loaded");
    auto region = atlas->region(def.texture->region);
    if (!region)
        throw ClipDataError("the atlas " + in.doc.atlases[atlasIndex] + " has no region " +
                            def.texture->region);
    return std::make_shared<ConvertedImage>(std::move(region));
}

// A quad of no size (an authored simple button's) draws nothing and takes no touch.
NodePtr ClipImporter::createQuad(const ClipObjectDef& def) {
    return std::make_shared<gpu::GpuQuad>(def.width, def.height, def.color);
}

// ---- second pass: set up ----

void ClipImporter::setUp(int index, Import& in) {
    const ClipObjectDef& def = in.doc.objects[static_cast<std::size_t>(index)];
    const NodePtr& node = in.object(index);
    // The first type that matches decides, and its branch returns. Images, quads and text fields
    // match none and need no set-up.
    if (std::dynamic_pointer_cast<kit::ControlBase>(node)) {
        initializeKitComponent(node, in, def);
        // Remembered for finish, which refreshes the content once the other objects have been set
        // up.
        if (auto panel = std::dynamic_pointer_cast<TogglePanel>(node))
            in.togglePanels.push_back(panel);
        return;
    }
    if (auto group = std::dynamic_pointer_cast<StageAlignSprite>(node)) {
        // Also remembered for finish, which fits the group to the stage after its children have
        // been added.
        in.alignGroups.push_back(group);
        initializeStageAlignSprite(group, in, def);
        return;
    }
    if (auto holder = std::dynamic_pointer_cast<ImageHolder>(node)) {
        holder->setWidth(def.width);
        holder->setHeight(def.height);
        return;
    }
    if (auto clip = std::dynamic_pointer_cast<ConvertedClip>(node)) {
        // Gets the whole object list, since frames refer to their children by index. The timeline
        // must be in place before the first frame is initialised and the clip is told to play or
        // stop.
        ClipTimeline::SetUp(*clip, in.doc, index, in.objects);
        clip->initFrame();
        if (in.autoPlay)
            clip->play();
        else
            clip->stop();
        // The first child in frame order whose object name ends in mcmask becomes the mask, and
        // the search stops there: with bgmcmask in frame 1 and mcmask in frame 2, the former is
        // used. The ending is compared with the object's own name and in exact case.
        if (std::dynamic_pointer_cast<PixelMaskDisplayObject>(node)) {
            for (const auto& frame : def.frames)
                for (const auto& child : frame)
                    if (EndsWith(in.object(child.object)->name(), "mcmask")) {
                        // Hidden as an ordinary child; it is handed to the clip as its mask only
                        // in finish, when the mask object itself has been set up.
                        in.object(child.object)->setVisible(false);
                        in.masks.emplace_back(clip, in.object(child.object));
                        return;
                    }
        }
        return;
    }
    if (auto sprite = std::dynamic_pointer_cast<ConvertedSprite>(node)) {
        for (const auto& child : def.children) {
            const NodePtr& object = in.object(child.object);
            // The child is registered under its object's name, with what addChild returned, so
            // adding comes first.
            sprite->registerChild(object->name(), sprite->addChild(object));
        }
    }
}

void ClipImporter::initializeStageAlignSprite(const NodePtr& node, Import& in,
                                              const ClipObjectDef& def) {
    // The unchecked cast relies on setUp having tested the type.
    auto group = std::static_pointer_cast<StageAlignSprite>(node);
    group->setHAlign(def.halign);
    group->setVAlign(def.valign);
    group->setStageScale(def.stagescale);
    for (const auto& child : def.children) {
        const NodePtr& object = in.object(child.object);
        group->registerChild(object->name(), group->addChild(object));
    }
}

void ClipImporter::initializeKitComponent(const NodePtr& node, Import& in,
                                          const ClipObjectDef& def) {
    using State = kit::TapButton::State;
    if (auto button = std::dynamic_pointer_cast<UnscaledButton>(node)) {
        // Queued in document order, which is also the order of the later validation.
        in.pending.push_back(button);
        button->setHandPointer(true);
        NodePtr fallback;
        for (const auto& child : def.children) {
            const NodePtr& object = in.object(child.object);
            // The first child is the fallback until one named up replaces it. For children down,
            // up, over it is the down object, then the up object, and stays so.
            if (!fallback) fallback = object;
            if (child.name == "up") {
                button->setSkin(State::Up, object);
                fallback = object;
            } else if (child.name == "down") {
                button->setSkin(State::Down, object);
            } else if (child.name == "over") {
                button->setSkin(State::Hover, object);
            } else if (child.name == "disabled") {
                button->setSkin(State::Disabled, object);
            } else if (child.name == "selected") {
                // One authored skin serves the three enabled states of a selected button, and its
                // presence alone makes the button latch.
                for (const State s : {State::Up, State::Down, State::Hover})
                    button->setSelectedSkin(s, object);
                button->setLatching(true);
            } else {
                // Other names are decoration: the object is added as an overlay, and can still be
                // the fallback if it came first.
                button->addOverlay(object);
            }
            button->setFallbackSkin(fallback);
        }
        return;
    }
    if (auto bar = std::dynamic_pointer_cast<ManualTabBar>(node)) {
        in.pending.push_back(bar);
        std::vector<std::shared_ptr<kit::TapButton>> buttons;
        for (const auto& child : def.children) {
            auto button = std::dynamic_pointer_cast<kit::TapButton>(in.object(child.object));
            // A tab must be a real button, so a wrong child stops the import rather than leaving a
            // gap in the bar.
            if (!button) throw ClipDataError(ERROR_TABBAR_CHILD + in.object(child.object)->name());
            buttons.push_back(button);
        }
        // The last authored button first.
        auto next = std::make_shared<std::size_t>(buttons.size());
        bar->setTabMaker([buttons, next]() -> std::shared_ptr<kit::TapButton> {
            if (*next == 0) return nullptr;
            return buttons[--*next];
        });
        // One blank item for each button, so the number of items matches the number of buttons to
        // hand out. The maker is set before, so it is in place when the items arrive.
        bar->setItems(
            std::make_shared<kit::ItemSeries>(std::vector<kit::ListItem>(buttons.size())));
        return;
    }
    if (auto bar = std::dynamic_pointer_cast<kit::ProgressMeter>(node)) {
        in.pending.push_back(bar);
        if (in.previewMode) AnimateInPreview(bar);
        for (const auto& child : def.children) {
            const NodePtr& object = in.object(child.object);
            // The parts of the bar are for display and take no touches.
            object->setTouchable(false);
            if (child.name == "bar")
                bar->setTrack(object);
            else if (child.name == "fill")
                bar->setFill(object);
            else
                bar->addChild(object);
        }
        return;
    }
    if (auto panel = std::dynamic_pointer_cast<TogglePanel>(node)) {
        panel->setDirection(def.direction);
        panel->setStationaryToggle(def.stationaryToggle);
        for (const auto& child : def.children) {
            const NodePtr& object = in.object(child.object);
            // The cast yields null for an object that is not a button, and that null is passed on.
            if (child.name == "mcToggle")
                panel->setToggleButton(std::dynamic_pointer_cast<kit::TapButton>(object));
            else if (child.name == "mcContent")
                panel->setContent(object);
            // Not part of the branches: the toggle and the content are added as children too, in
            // authored order.
            panel->addChild(object);
        }
        return;
    }
    if (auto list = std::dynamic_pointer_cast<PooledList>(node)) {
        list->setSize(def.width, def.height);
        kit::TileGridLayout::Options layout;
        layout.tileH = layout.tileV = kit::TileGridLayout::Align::Center;
        layout.boxH = layout.boxV = kit::TileGridLayout::Align::Start;
        layout.squareTiles = false;
        // A common gap overrides the separate ones, and 0 counts as not given. Gap 5 with hgap 10
        // gives 5 both ways; gap 0, hgap 10 and vgap 0 give 10 across and leave the layout's
        // default down.
        if (def.gap != 0) {
            layout.hGap = layout.vGap = def.gap;
        } else {
            if (def.hgap != 0) layout.hGap = def.hgap;
            if (def.vgap != 0) layout.vGap = def.vgap;
        }
        // Only the first letter counts, in lower case; an empty direction scrolls vertically.
        const bool horizontal = !def.direction.empty() && def.direction[0] == 'h';
        list->setScrollAxes(horizontal, !horizontal);
        // Paging follows the scroll direction unless the document says exactly false; a missing
        // value leaves it on.
        layout.paging = def.paging && *def.paging == "false" ? kit::TileGridLayout::Paging::None
                        : horizontal ? kit::TileGridLayout::Paging::Horizontal
                                     : kit::TileGridLayout::Paging::Vertical;
        list->setLayoutOptions(layout);
        list->setSnapToPages(true);
        // A list has no rows of its own yet, so a preview fills it with 30 numbered ones. The hook
        // runs after that and finds the data in place.
        if (in.previewMode && def.panelClass && !def.panelClass->empty()) {
            std::vector<kit::ListItem> rows;
            for (int i = 1; i <= 30; ++i) rows.push_back(kit::ListItem::Text(std::to_string(i)));
            list->setData(std::move(rows));
            if (PreviewHook()) PreviewHook()(*list, *def.panelClass);
        }
        return;
    }
    if (auto text = std::dynamic_pointer_cast<kit::ScrollingText>(node)) {
        text->setSize(def.width, def.height);
        for (const auto& child : def.children) {
            const NodePtr& object = in.object(child.object);
            if (child.name == "textProperties") {
                // Just the style of this field is used; it is not added to the scrolling text.
                // Bitmap and system labels both pass the cast, as the system label is a kind of
                // text label.
                auto field = std::dynamic_pointer_cast<gpu::GpuTextLabel>(object);
                if (!field) throw ClipDataError(ERROR_TEXTPROPERTIES);
                kit::TextFormat format;
                format.font = field->fontName();
                // The size is scaled by the display's content factor: 12 at a factor of 2 becomes
                // 24. Without a display the factor is 1.
                format.size = field->fontSize() * ContentScale();
                format.color = field->color();
                format.align = field->hAlign();
                format.kerning = field->kerning();
                text->setTextFormat(format);
                text->setBitmapFonts(true);
            } else if (child.name == "mcBar") {
                // The authored place of the thumb is dropped before the control takes it over.
                object->setPosition(0, 0);
                text->setBarThumb(object);
                // A mode that is not recognised keeps the one the control already has.
                text->setBarShowing(BarShowingOf(def.barDisplayMode, text->barShowing()));
                text->setInteraction(Config::IsMobile ? kit::ScrollingPane::Interaction::Touch
                                                      : kit::ScrollingPane::Interaction::Mouse);
            }
        }
        const bool horizontal = !def.direction.empty() && def.direction[0] == 'h';
        text->setScrollAxes(horizontal, !horizontal);
        text->setPageSnap(true);
        return;
    }
    if (auto proxy = std::dynamic_pointer_cast<Scale9Proxy>(node)) {
        if (def.children.empty()) throw ClipDataError(ERROR_SCALE9_CHILDREN);
        // The first child alone is looked at, and it must be an image, since its texture is what
        // gets sliced.
        auto image = std::dynamic_pointer_cast<ConvertedImage>(in.object(def.children[0].object));
        if (!image) throw ClipDataError(ERROR_SCALE9_IMAGE);
        // A new nine-slice stands in for the image. It takes over the image's texture, name,
        // place, size and smoothing, while the grid comes from the proxy's own definition.
        auto nine = std::make_shared<gpu::GpuNineSlice>(
            image->texture(), gpu::GpuRect{def.gridX, def.gridY, def.gridW, def.gridH});
        nine->setName(image->name());
        nine->setPosition(image->x(), image->y());
        nine->setSize(image->width(), image->height());
        nine->setSmoothing(image->smoothing());
        proxy->setScaleObject(nine);
        return;
    }
    if (auto slider = std::dynamic_pointer_cast<SliderProxy>(node)) {
        // Starting values for all imported sliders: halfway in a range of 0 to 100, in steps of 1.
        // The range is set before the value that lies in it.
        slider->setMinimum(0);
        slider->setMaximum(100);
        slider->setStep(1);
        slider->setValue(50);
        for (const auto& child : def.children) {
            const NodePtr& object = in.object(child.object);
            if (child.name == "thumb")
                slider->setThumb(object);
            else if (child.name == "track")
                slider->setTrack(object);
            else if (child.name == "left")
                slider->setLeft(object);
            else if (child.name == "right")
                slider->setRight(object);
            else
                slider->addChild(object);
        }
        return;
    }
    if (auto dots = std::dynamic_pointer_cast<PageIndicatorProxy>(node)) {
        // Starting values for all imported indicators: five pages, 8 apart, with input disabled.
        dots->setPageCount(5);
        dots->setGap(8);
        dots->setIsEnabled(false);
        for (const auto& child : def.children) {
            NodePtr original = in.object(child.object);
            // The factory shares ownership of the authored symbol, so the symbol stays available
            // after the import. It copies it at each call, not now, so a symbol that is set up
            // later in this pass is copied complete. One that cannot be cloned gives null.
            auto factory = [original]() -> NodePtr {
                const auto* cloneable = dynamic_cast<const ClipCloneable*>(original.get());
                return cloneable ? cloneable->cloneNode() : nullptr;
            };
            if (child.name == "pageon")
                dots->setSelectedSymbolFactory(factory);
            else if (child.name == "pageoff")
                dots->setNormalSymbolFactory(factory);
        }
        return;
    }
    if (auto field = std::dynamic_pointer_cast<kit::TypingField>(node)) {
        // At least 1 each way, so that a field with a width of 0.4, which is cut to 0, still gets
        // a bitmap with a pixel in it.
        const int w = std::max(1, static_cast<int>(def.width));
        const int h = std::max(1, static_cast<int>(def.height));
        auto skin =
            std::make_shared<gpu::GpuPicture>(gpu::GpuTexture::FromBitmap(gpu::GpuBitmap(w, h)));
        // The three states share one picture, so a change to it shows in all of them.
        for (const auto s : {kit::TypingField::State::Focused, kit::TypingField::State::Normal,
                             kit::TypingField::State::Disabled})
            field->setBackground(s, skin);
        kit::TextFormat format;
        format.font = def.font;
        format.size = def.size;
        format.color = def.color;
        // The format is captured by value, because the maker can be called after this function has
        // returned. Each call makes a new editor.
        field->setEditorMaker([format] {
            auto editor = std::make_shared<kit::TypingEditor>();
            editor->setTextFormat(format);
            return editor;
        });
        return;
    }
}

// ---- finish ----

void ClipImporter::finish(Import& in) {
    // A control whose parts were set up after it (a scrolling text's thumb proxy comes
    // later in the document) lays itself out with them now.
    for (const auto& node : in.objects)
        if (auto* control = dynamic_cast<kit::ControlBase*>(node.get())) control->validate();
    // Waits until here because a mask can stand later in the document than its clip.
    for (const auto& [clip, mask] : in.masks) clip->setMask(mask);
    for (const auto& panel : in.togglePanels) panel->refreshContent();
    // Without a stage there is no size to fit, and the groups keep their present layout.
    if (auto stage = Stage()) {
        // Rounded to the nearest whole unit: a width of 319.6 gives 320.
        const int w = static_cast<int>(std::lround(stage->width()));
        const int h = static_cast<int>(std::lround(stage->height()));
        for (const auto& group : in.alignGroups) group->forceResize(w, h);
    }
    validateKitComponents(in);
}

// Moves each waiting control onto the stage for a moment, validates it there and puts it back
// where it was. Without a stage the same steps run in a container that hangs nowhere.
void ClipImporter::validateKitComponents(Import& in) {
    if (in.pending.empty()) return;
    const auto& container = ValidationContainer();
    const auto stage = Stage();
    if (stage) stage->addChild(container);
    for (const auto& control : in.pending) {
        // Parent and position are noted first, since adding the control to the container takes it
        // away from its parent.
        gpu::GpuGroup* parent = control->parent();
        const int index = parent ? parent->childIndex(control.get()) : -1;
        container->addChild(control);
        control->validate();
        if (auto bar = std::dynamic_pointer_cast<kit::ProgressMeter>(control)) {
            // A scaled fill takes its scale from its matrix before the bar sets a value, so that
            // the values below work on the refreshed size.
            if (auto proxy = std::dynamic_pointer_cast<Scale9Proxy>(bar->fill()))
                proxy->refreshScaleFromMatrix();
            // Going through 0.5 makes the following 0 a real change of value, even for a bar that
            // was at 0 already.
            bar->setValue(0.5);
            bar->setValue(0);
        }
        // Back at its old index, so the drawing order among its siblings stays as authored. A
        // control without a parent stays in the container until that is emptied.
        if (parent) parent->addChildAt(control, index);
    }
    // Leaves the shared container empty and off the stage for the next import; the controls
    // themselves are still held by the import's object list.
    container->removeChildren();
    container->removeFromParent();
    in.pending.clear();
}

// ---- font tables ----

void ClipImporter::registerFontOffset(const std::string& fontName, double offsetFactor) {
    // The factor is a share of the field's height. Registering a font again replaces its factor,
    // and fields that were already imported do not change.
    FontOffsets()[fontName] = offsetFactor;
}

void ClipImporter::registerFontVPad(const std::string& fontName, int offset) {
    // Has an effect only if it is above 0 and the font has no offset registered.
    FontPads()[fontName] = offset;
}

void ClipImporter::setPreviewListHook(PreviewListHook hook) {
    PreviewHook() = std::move(hook);
}

void ClipImporter::setTextFilterReader(TextFilterReader reader) {
    FilterReader() = std::move(reader);
}

// Brings the state shared between imports back to its start: both tables, both callbacks and the
// validation container.
void ClipImporter::ResetForTests() {
    FontOffsets().clear();
    FontPads().clear();
    PreviewHook() = nullptr;
    FilterReader() = nullptr;
    ValidationContainer()->removeChildren();
    ValidationContainer()->removeFromParent();
}

}  // namespace tulvane::orvex
