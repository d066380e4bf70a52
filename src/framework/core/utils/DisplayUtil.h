/*
 * Declares operations on display objects that keep no data of their own between calls, so what
 * they work on comes in through the parameters. The signatures carry much of the contract: a const
 * reference is only read, a plain reference may be changed, and a raw pointer owns nothing. The
 * deep walks share one shape, a starting node, something to apply and an optional name that is
 * absent by default. Some results are returned and others are written into an object or vector the
 * caller supplies, so check which before chaining calls.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/core/datatypes/Point.h"
#include "framework/core/datatypes/Value.h"
#include "platform/display/DisplayGroup.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/PixelData.h"
#include "platform/display/TextBox.h"
#include "platform/display/TimelineClip.h"

namespace tulvane {

// Static helpers that walk, place, measure, recolour, hit-test and copy objects of the
// runtime's own display list. Helpers that remove things accept missing objects and
// then do nothing; the others need their objects.
class DisplayUtil {
public:
    using Node = platform::display::DisplayNode;
    using NodePtr = std::shared_ptr<Node>;
    using Group = platform::display::DisplayGroup;
    using Sprite = platform::display::DisplaySprite;
    using Clip = platform::display::TimelineClip;
    using ApplyFunc = std::function<void(Node& object, const Value& context)>;
    // A frame by number (from 1) or by label.
    using Frame = std::variant<int, std::string>;

    // Nothing makes instances; the creator is not used.
    explicit DisplayUtil(std::function<void()> creator = {}) { (void)creator; }

    // Placing and removing.
    static bool RemoveIfAdded(Group* parentObject, Node* childObject);
    static void RemoveFromParent(Node* object);
    // Both switches are off unless asked for, and they are neighbouring bools: RemoveAll(group,
    // true) sets recurse and leaves disposeBitmapData false.
    static void RemoveAll(Group* object, bool recurse = false, bool disposeBitmapData = false);
    // The options are positional, so a call that wants atIndex has to spell out the five before
    // it. Bools and numbers convert into each other silently, so a misplaced argument still
    // builds.
    static void PutInParent(Group& parentObject, const NodePtr& childObject, bool resize = false,
                            bool center = false, bool offsetChildRect = false,
                            double overrideWidth = -1, double overrideHeight = -1,
                            int atIndex = -1);
    static void CenterAndAdd(Group& parentObject, const NodePtr& childObject);
    static void ResizeCenterAndAdd(Group& parentObject, const NodePtr& childObject,
                                   bool keepAspect = true);
    static void stealParent(Clip& firstChild, const std::shared_ptr<Clip>& secondChild);

    // Size and position.
    static void Resize(double width, double height, Node& childObject, bool keepAspect = true);
    // The parent's size comes as two numbers, not as a group, so the area need not belong to the
    // child's actual parent.
    static void Center(double parentWidth, double parentHeight, Node& childObject);
    static void ResizeAndCenter(double parentWidth, double parentHeight, Node& childObject,
                                bool keepAspect = true);
    static void flipChildren(Group& layer, bool horzVert);
    // The result is a shared pointer: the box goes when the last holder drops it, so keep it or
    // hand it to something that does.
    static std::shared_ptr<Sprite> CreateContainerBox(double width, double height);
    // The output comes first here: scale is written, displayObject is only read.
    static void getStageScale(Point& scale, const Node& displayObject);
    static Point localToLocal(const Node& from, const Node& to, const Point& point);
    // Here point is input and output at once, so the caller's coordinates are overwritten;
    // localToLocal leaves its argument alone and returns the result.
    static void localToLocalInPlace(const Node& from, const Node& to, Point& point);

    // Pointer, focus and hit testing.
    static void SetButtonMode(Node& obj, bool buttonMode);
    static void SetMouseEnabled(Node& obj, bool val);
    static void disableHitArea(Sprite& sprite);
    static void SetTextFieldFocus(const std::shared_ptr<platform::display::TextBox>& textfield);
    static bool pixelHitTest(const Node& obj, const Point& point);
    // Hits are handed back through the caller's vector. Its raw pointers keep no node alive, so
    // use them before the tree is changed.
    static void deepHitTestPoint(const Node& obj, const Point& point,
                                 std::vector<const Node*>& hitArray);
    static std::shared_ptr<Sprite> createHitMask(const Node& displayObject, double resolution = 1);
    static std::shared_ptr<Sprite> createHitMaskFromBitmapdata(
        const platform::display::PixelData& bitmapData, double resolution = 1);
    static Point findHitPoint(const Node& mask, const Point& point);

    // Deep walks.
    static void DeepApply(Node* content, const ApplyFunc& applyFunc,
                          const std::optional<std::string>& name = std::nullopt,
                          const Value& context = Value::Null());
    // Takes a reference, so its type rules out a null root, which the pointer taken by DeepApply
    // does not.
    static void DeepApply_Unrolled(Node& content, const ApplyFunc& applyFunc,
                                   const std::optional<std::string>& name = std::nullopt,
                                   const Value& context = Value::Null());
    // The property by name: "visible", "alpha", "x", "y", "scaleX", "scaleY", "name",
    // "mouseEnabled", "mouseChildren", "tabEnabled", "tabChildren", "buttonMode",
    // "cacheAsBitmap"; any other name sets an authoring property.
    static int DeepSet(Node* content, const std::string& field, const Value& value,
                       const std::optional<std::string>& name = std::nullopt);
    // An absent name (nullopt) is distinct from an empty string, which counts as a name that was
    // given.
    static void DeepSetVisible(Node* content, bool visible,
                               const std::optional<std::string>& name = std::nullopt);
    // The type of the argument picks the form: 3 is held as a frame number, while "3" is held as
    // text and so stands for a label.
    static void DeepSeekAndStop(Node* content, const Frame& frame,
                                const std::optional<std::string>& name = std::nullopt);
    static void DeepStop(Node* content);
    static void DeepStop_Unrolled(Node& content);
    static void DeepPlay(Node* content);
    static void SeekAndDeepStop(Clip& content, const Frame& frame);
    // This and PlayDisplay have the parameters of ApplyFunc, so either can be passed as it is to
    // DeepApply. The default context lets them be called directly on one object too.
    static void StopDisplay(Node& obj, const Value& context = Value::Null());
    static void PlayDisplay(Node& obj, const Value& context = Value::Null());
    // The pointers returned do not own their nodes; they dangle once a matched node is destroyed.
    static std::vector<Node*> DeepGetMatch(Group& content, const std::string& match,
                                           std::vector<Node*>* retArray = nullptr);

    // Frames.
    static void GotoProgressFrame(Clip& clip, double factor);
    static std::vector<Clip*> getAnimatedChildren(Clip& content);
    // Works on the caller's vector, where getAnimatedChildren returns one of its own.
    static void addAnimatedChildren(Clip& content, std::vector<Clip*>& array);
    static bool HasFrame(const Clip& clip, const std::string& frame);

    // Colour and copies.
    static void ReplaceColor(Node& content, std::uint32_t color);
    static void ApplyColor(Node& content, std::uint32_t color);
    // Back to no tint, the alpha kept.
    static void ResetColor(Node& content);
    static void copyProperties(const Node& from, Node& to);
    static void deepCopyProperties(const Node& from, Node& to);
    static std::shared_ptr<Clip> duplicate(const Clip& displayObject);

private:
    // Takes either form of Frame, but needs a Clip: a caller holding a plain Node must establish
    // its type first.
    static void Goto(Clip& clip, const Frame& frame);
};

}  // namespace tulvane
