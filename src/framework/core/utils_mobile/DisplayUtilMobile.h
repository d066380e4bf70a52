#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/datatypes/Point.h"
#include "framework/core/datatypes/Value.h"
#include "orvex/ConvertedClip.h"
#include "platform/display/TextBox.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuNode.h"

namespace tulvane {

// Static helpers that walk, place and measure objects of the GPU display list and
// its timeline clips, with the rules of DisplayUtil unless a member says otherwise.
// Helpers that remove things accept missing objects and then do nothing; the others
// need their objects.
class DisplayUtilMobile {
public:
    using Node = platform::gpu::GpuNode;
    using NodePtr = std::shared_ptr<Node>;
    using Group = platform::gpu::GpuGroup;
    using Clip = orvex::ConvertedClip;
    using ApplyFunc = std::function<void(Node& object, const Value& context)>;

    // Nothing makes instances; the creator is not used.
    explicit DisplayUtilMobile(std::function<void()> creator = {}) { (void)creator; }

    // Placing and removing.
    // Adds the object to its own parent again, on top of its siblings.
    static void MoveToTop(Node* object);
    // The removed child is disposed unless told otherwise.
    static bool RemoveIfAdded(Group* parentObject, Node* childObject, bool dispose = true);
    static void RemoveFromParent(Node* object);
    // Removed children are not disposed. A GPU tree holds no pixels of its own: the
    // textures of its pictures belong to the registries that share them between
    // pictures, so `disposeBitmapData` frees nothing.
    static void RemoveAll(Group* object, bool recurse = false, bool disposeBitmapData = false);
    static void PutInParent(Group& parentObject, const NodePtr& childObject, bool resize = false,
                            bool center = false, bool offsetChildRect = false,
                            double overrideWidth = -1, double overrideHeight = -1,
                            int atIndex = -1);
    static void CenterAndAdd(Group& parentObject, const NodePtr& childObject);
    // A missing parent or child is warned about, and nothing else happens.
    static void ResizeCenterAndAdd(Group* parentObject, const NodePtr& childObject,
                                   bool keepAspect = true);

    // Size and position.
    static void Resize(double width, double height, Node& childObject, bool keepAspect = true);
    static void Center(double parentWidth, double parentHeight, Node& childObject);
    static void ResizeAndCenter(double parentWidth, double parentHeight, Node& childObject,
                                bool keepAspect = true);
    static void flipChildren(Group& layer, bool horzVert);
    static void getStageScale(Point& scale, const Node& displayObject);
    // The products of the scales of the object and of every ancestor, root included;
    // 1 for a missing object.
    static double GetDeepScaleX(const Node* obj);
    static double GetDeepScaleY(const Node* obj);
    static Point localToLocal(const Node& from, const Node& to, const Point& point);
    static void localToLocalInPlace(const Node& from, const Node& to, Point& point);

    // Touch and focus.
    static void SetMouseEnabled(Node& obj, bool val);
    // A text field of the runtime display list.
    static void SetTextFieldFocus(const std::shared_ptr<platform::display::TextBox>& textfield);

    // Deep walks. An object without a name never equals a name asked for, nor matches
    // a pattern of DeepGetMatch (it is still walked into).
    static void DeepApply(Node& content, const ApplyFunc& applyFunc,
                          const std::optional<std::string>& name = std::nullopt,
                          const Value& context = Value::Null());
    static void DeepApply_Unrolled(Node& content, const ApplyFunc& applyFunc,
                                   const std::optional<std::string>& name = std::nullopt,
                                   const Value& context = Value::Null());
    // The property by name: "visible", "alpha", "x", "y", "scaleX", "scaleY",
    // "rotation", "name", "touchable"; the result counts the objects set, so a name
    // that is none of these sets nothing and gives 0.
    static int DeepSet(Node* content, const std::string& field, const Value& value,
                       const std::optional<std::string>& name = std::nullopt);
    static void DeepStop(Node& content);
    static void DeepStop_Unrolled(Node& content);
    static void DeepPlay(Node& content);
    // Frame-sequence clips and timeline clips stop.
    static void StopDisplay(Node& obj, const Value& context = Value::Null());
    // Only timeline clips play.
    static void PlayDisplay(Node& obj, const Value& context = Value::Null());
    static std::vector<Node*> DeepGetMatch(Group& content, const std::string& match,
                                           std::vector<Node*>* retArray = nullptr);

    // Frames.
    static void GotoProgressFrame(Clip& clip, double factor);
    // A stop on the frame before each label of the current scene (labels named "stop…"
    // and those on frame 1 excepted) and on the scene's last frame; each stop once.
    static void AddFrameStops(Clip& clip);
};

}  // namespace tulvane
