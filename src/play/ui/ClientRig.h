#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/core/datatypes/Instance.h"
#include "framework/core/datatypes/WeightedArray.h"
#include "framework/graphics/ui_mobile/animation/NestedAnimatedClipController.h"
#include "orvex/ConvertedClip.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane {

class StfObject;

// The animated client: the body clip ("Character") and the head clip ("Head") of the
// client's character package, each label's "mcBody" child being one animation. Idles
// drawn by weight run for as long as nothing else is asked for; a reaction waits for
// the running body animation to end unless it interrupts it. The head is carried in
// the "mcHead" socket of the body animation that shows one.
//
// The built clips of a package are cached for the process, so that a character is
// built once: two rigs of one package can therefore never be on screen together.
class ClientRig : public Instance {
public:
    static inline const std::string ANIM_TALK = "talk";
    static inline const std::string ANIM_OK = "excitedSome";
    static inline const std::string ANIM_HAPPY = "excitedTooMuch";
    static inline const std::string ANIM_SAD = "unimpressed";
    static inline const std::string PART_CHARACTER = "Character";
    static inline const std::string PART_HEAD = "Head";
    static inline const std::string HEAD_IN_USE =
        "Previous client head still has a parent. Possibly 2 client rigs on the stage at once? "
        "This is not supported";

    explicit ClientRig(std::shared_ptr<platform::gpu::GpuGroup> parent);
    ~ClientRig() override;
    ClientRig(const ClientRig&) = delete;
    ClientRig& operator=(const ClientRig&) = delete;

    // The cached clip of the part, built (both parts at once) when missing.
    static std::shared_ptr<orvex::ConvertedClip> GetCachedAsset(const std::string& clientAsset,
                                                                const std::string& part);
    static void CacheAsset(const std::string& clientAsset);

    void setup(const std::string& clientAsset,
               const std::optional<std::string>& startingAnim = std::nullopt);
    void playAnim(const std::string& anim, bool interrupt = false);
    // The clips leave the display tree; the cache keeps them.
    void stop();

    const std::shared_ptr<orvex::ConvertedClip>& bodyClip() const { return mBodyClip; }
    const std::shared_ptr<orvex::ConvertedClip>& headClip() const { return mHeadClip; }
    // The running body and face animations.
    std::optional<std::string> bodyAnim() const;
    std::optional<std::string> faceAnim() const;

private:
    struct Cached {
        std::shared_ptr<orvex::ConvertedClip> character;
        std::shared_ptr<orvex::ConvertedClip> head;
        // The package the clips were built from: a restart unloads every package, and
        // the clips of an unloaded one have lost their textures.
        std::weak_ptr<StfObject> package;
    };
    static std::map<std::string, Cached>& Cache();
    // The cache entry of a package that is still the loaded one; otherwise dropped.
    static Cached* Valid(const std::string& clientAsset);

    void nextAnim();
    void playBodyAnim(const std::string& anim);
    void nextFaceAnim();
    void placeHead();

    std::shared_ptr<platform::gpu::GpuGroup> mParent;
    WeightedArray mBodyIdles;
    WeightedArray mFaceIdles;
    std::shared_ptr<orvex::ConvertedClip> mBodyClip;
    std::shared_ptr<orvex::ConvertedClip> mHeadClip;
    std::unique_ptr<NestedAnimatedClipController> mBodyController;
    std::unique_ptr<NestedAnimatedClipController> mHeadController;
    std::optional<std::string> mNextAnim;
    std::optional<std::string> mNextFaceAnim;
};

}  // namespace tulvane
