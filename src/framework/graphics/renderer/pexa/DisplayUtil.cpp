/*
 * Static helpers that change, walk or capture parts of the GPU display list. The two tree
 * functions recurse through groups and treat any other node as a leaf. The two capture functions
 * pass the work to the current GPU display and give back an empty bitmap when there is none.
 */
#include "framework/graphics/renderer/pexa/DisplayUtil.h"

#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane::pexa {

using platform::gpu::GpuBitmap;
using platform::gpu::GpuDisplay;
using platform::gpu::GpuGroup;
using platform::gpu::GpuNode;
using platform::gpu::GpuPicture;

void DisplayUtil::repeatImage(GpuPicture* img, double newWidth, double newHeight) {
    if (!img || !img->texture()) return;
    const double textureWidth = img->texture()->width();
    const double textureHeight = img->texture()->height();
    // Guards the divisions below against a texture without area.
    if (textureWidth <= 0 || textureHeight <= 0) return;
    // Texture coordinates run from 0 to 1 over one copy, so a width of 160 on a texture 64 wide
    // gives u = 2.5, two and a half tiles across.
    const double u = newWidth / textureWidth;
    const double v = newHeight / textureHeight;
    img->setTexCoords(GpuPicture::TopLeft, {0, 0});
    img->setTexCoords(GpuPicture::TopRight, {u, 0});
    img->setTexCoords(GpuPicture::BottomLeft, {0, v});
    img->setTexCoords(GpuPicture::BottomRight, {u, v});
    img->setWidth(newWidth);
    img->setHeight(newHeight);
}

void DisplayUtil::RemoveTouches(GpuNode* object, bool deep) {
    if (!object) return;
    // With deep set, each descendant gets its own flag cleared, so making the parent touchable
    // again later does not bring the children back.
    object->setTouchable(false);
    if (!deep) return;
    if (auto* group = dynamic_cast<GpuGroup*>(object))
        for (const auto& child : group->children()) RemoveTouches(child.get(), true);
}

void DisplayUtil::DeepApply(GpuNode* content, const ApplyFunc& applyFunc,
                            const std::optional<std::string>& name, const Value& context) {
    if (!content || !applyFunc) return;
    // No name matches everything, whereas an empty name that is given matches only objects whose
    // name is empty. The object comes before its children, so the function can change the children
    // about to be walked.
    if (!name || content->name() == *name) applyFunc(*content, context);
    auto* group = dynamic_cast<GpuGroup*>(content);
    if (!group) return;
    // Fixed before the loop, so the walk ends even if the function keeps adding children: with
    // three at the start, the index never passes 2.
    const int count = group->numChildren();
    for (int i = 0; i < count; ++i) {
        // The function may take children away: stop at the end of what is left, and
        // keep the visited child alive while its subtree is walked.
        if (i >= group->numChildren()) break;
        const std::shared_ptr<GpuNode> child = group->childAt(i);
        DeepApply(child.get(), applyFunc, name, context);
    }
}

GpuBitmap DisplayUtil::takeScreenshot(double scl) {
    GpuDisplay* display = GpuDisplay::Current();
    return display ? display->takeScreenshot(scl) : GpuBitmap();
}

GpuBitmap DisplayUtil::copyToBitmap(const GpuNode& disp, double scl) {
    GpuDisplay* display = GpuDisplay::Current();
    return display ? display->copyToBitmap(disp, scl) : GpuBitmap();
}

}  // namespace tulvane::pexa
