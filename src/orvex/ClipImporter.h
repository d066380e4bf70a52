#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvex/clipdata/ClipDocument.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuTextEffect.h"

namespace tulvane::orvex {

class PooledList;

// Turns one clip-data document into a GPU display tree: every object built by its type
// (timeline and pixel-mask clips, sprites, tiled sprites, atlas images, quads, text
// fields, image holders, stage-aligned groups and the UI controls), every timeline
// filled with its frames and scenes, every control set up from its authored children,
// then masks, toggle panels and stage-aligned groups finished (the groups placed for the
// GPU stage of the current display) and the buttons, tab bars and progress bars
// validated on that stage (without a display: groups are left as authored and controls
// are validated where they are). Objects the document marks as mapped
// go into the caller's instance map under their mapped names.
//
// A document that cannot be built fails with ClipDataError, among them:
// ERROR_TEXTPROPERTIES, ERROR_SCALE9_CHILDREN, ERROR_SCALE9_IMAGE and the reader's
// "Unhandled object type: " followed by the type. A failed import leaves nothing behind:
// what it built is disposed, no control of it waits to be validated by the next
// import, and the instance map is as it was.
//
// A text field without a bitmap font of its name draws with the system font of that
// name and gets the effects of its filters, each read by the text filter reader (the
// filter encoding lives above this library; the start-up connects it). Filter data
// that the reader cannot read, or any filter while no reader is connected, fails the
// import.
//
// The scroll-bar display modes of scrolling texts are "float" (shown while the text
// moves), "fixed" (always) and "none"; another text leaves the kit's mode.
class ClipImporter {
public:
    using NodePtr = std::shared_ptr<platform::gpu::GpuNode>;
    using InstanceMap = std::map<std::string, NodePtr, std::less<>>;
    // Fills a list that names a panel class, in preview mode (the run-time converter's).
    using PreviewListHook = std::function<void(PooledList& list, const std::string& panelClass)>;
    // One filter's `data` to its effect; throws ClipDataError for data it cannot read.
    using TextFilterReader = std::function<platform::gpu::GpuTextEffect(std::string_view data)>;

    static const std::string ERROR_TEXTPROPERTIES;
    static const std::string ERROR_SCALE9_CHILDREN;
    static const std::string ERROR_SCALE9_IMAGE;
    static const std::string ERROR_TABBAR_CHILD;

    ClipImporter() = delete;

    // Object 0 as a container (null when it is none). `instanceMap` may be null.
    // `autoPlay` starts timeline and pixel-mask clips; `previewMode` animates progress
    // bars and fills lists that name a panel class with the rows 1 to 30.
    static std::shared_ptr<platform::gpu::GpuGroup> importFromXML(std::string_view clipDataXML,
                                                                  InstanceMap* instanceMap,
                                                                  bool autoPlay = true,
                                                                  bool previewMode = false);
    // The same for a document already read.
    static std::shared_ptr<platform::gpu::GpuGroup> importDocument(const ClipDocument& doc,
                                                                   InstanceMap* instanceMap,
                                                                   bool autoPlay = true,
                                                                   bool previewMode = false);

    // Text fields of the font move up by factor x their height, and grow by as much.
    static void registerFontOffset(const std::string& fontName, double offsetFactor);
    // Text fields of the font move down by that many pixels.
    static void registerFontVPad(const std::string& fontName, int offset);
    static void setPreviewListHook(PreviewListHook hook);
    static void setTextFilterReader(TextFilterReader reader);

    static void ResetForTests();

private:
    struct Import;

    static NodePtr createObject(const ClipObjectDef& def, Import& in);
    static NodePtr createKitComponent(const ClipObjectDef& def);
    static NodePtr createTextfield(const ClipObjectDef& def);
    static NodePtr createImage(const ClipObjectDef& def, Import& in);
    static NodePtr createQuad(const ClipObjectDef& def);
    static void adjustTextfield(const ClipObjectDef& def, platform::gpu::GpuNode& field);
    static void setUp(int index, Import& in);
    static void initializeKitComponent(const NodePtr& control, Import& in,
                                       const ClipObjectDef& def);
    static void initializeStageAlignSprite(const NodePtr& group, Import& in,
                                           const ClipObjectDef& def);
    static void finish(Import& in);
    static void validateKitComponents(Import& in);
};

}  // namespace tulvane::orvex
