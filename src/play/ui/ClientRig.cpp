/*
 * Puts an animated character on the stage from two cached clips, a body and a head. The setup
 * method fetches the clips, gives each a controller and starts two separate loops, one for the
 * body and one for the face. A loop passes itself as the end callback of the animation it starts,
 * so one leads to the next until stop drops the controllers. The clips stay in a process-wide
 * cache that outlives the rig, so they have to leave the tree when a rig is done.
 */
#include "play/ui/ClientRig.h"

#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"

namespace tulvane {

namespace {

const std::string kSubClip = "mcBody";
const std::string kHeadSocket = "mcHead";
const std::string kIdle = "idle";
const std::string kFaceIdle = "headIdleDefault";

// Null, after an error is reported, when the symbol is missing or is not a converted clip.
std::shared_ptr<orvex::ConvertedClip> Build(const std::string& key, const std::string& symbol) {
    auto& stf = StfManager::Get();
    auto built = std::dynamic_pointer_cast<orvex::ConvertedClip>(stf.getSymbol(key, symbol));
    stf.disposeXMLSymbol(key, symbol);
    if (!built) Debug::Error("The character package " + key + " has no clip " + symbol);
    return built;
}

std::optional<std::string> Pick(WeightedArray& table) {
    const Value drawn = table.getWeightedRand();
    if (!drawn.isText()) return std::nullopt;
    return drawn.asText();
}

}  // namespace

// Weights are relative: the body's add up to 1.8, so the plain idle is drawn 1 / 1.8, about 56% of
// the time, and the other two about 22% each.
ClientRig::ClientRig(std::shared_ptr<platform::gpu::GpuGroup> parent) : mParent(std::move(parent)) {
    mBodyIdles.push(Value(kIdle), 1);
    mBodyIdles.push(Value("idleHairSwipe"), 0.4);
    mBodyIdles.push(Value("idleShiftWeight"), 0.4);
    mFaceIdles.push(Value(kFaceIdle), 1);
    for (const char* face : {"headIdle1", "headIdle2", "headIdle3", "headIdle4"})
        mFaceIdles.push(Value(face), 0.4);
}

ClientRig::~ClientRig() {
    stop();
}

std::map<std::string, ClientRig::Cached>& ClientRig::Cache() {
    static std::map<std::string, Cached> cache;
    return cache;
}

ClientRig::Cached* ClientRig::Valid(const std::string& clientAsset) {
    auto& cache = Cache();
    const auto found = cache.find(clientAsset);
    if (found == cache.end()) return nullptr;
    const auto current = Singleton::Exists<StfManager>()
                             ? StfManager::Get().getStfObject(clientAsset)
                             : std::shared_ptr<StfObject>();
    // Compared by object, not by name: a package loaded again under the same name is a new object,
    // and the old clips do not belong to it.
    if (current && found->second.package.lock() == current) return &found->second;
    // Built from a package that has been unloaded since: its textures are gone.
    for (const auto& clip : {found->second.character, found->second.head}) {
        if (!clip) continue;
        clip->removeFromParent();
        clip->dispose();
    }
    cache.erase(found);
    return nullptr;
}

void ClientRig::CacheAsset(const std::string& clientAsset) {
    if (Valid(clientAsset)) return;
    Cached entry;
    entry.character = Build(clientAsset, PART_CHARACTER);
    entry.head = Build(clientAsset, PART_HEAD);
    entry.package = StfManager::Get().getStfObject(clientAsset);
    // Both parts or nothing, so a cached entry has a body and a head; after a failed build the
    // next request tries again.
    if (entry.character && entry.head) Cache()[clientAsset] = std::move(entry);
}

std::shared_ptr<orvex::ConvertedClip> ClientRig::GetCachedAsset(const std::string& clientAsset,
                                                                const std::string& part) {
    if (!Valid(clientAsset)) CacheAsset(clientAsset);
    const Cached* entry = Valid(clientAsset);
    if (!entry) return nullptr;
    return part == PART_HEAD ? entry->head : entry->character;
}

void ClientRig::setup(const std::string& clientAsset,
                      const std::optional<std::string>& startingAnim) {
    // Comes first, so that clips held since the last setup are off the tree; otherwise this rig's
    // own head could trip the assert below.
    stop();
    mBodyClip = GetCachedAsset(clientAsset, PART_CHARACTER);
    mHeadClip = GetCachedAsset(clientAsset, PART_HEAD);
    if (!mBodyClip || !mHeadClip) {
        // Reported by the package registry; the visit goes on without a character.
        mBodyClip.reset();
        mHeadClip.reset();
        return;
    }
    mBodyController = std::make_unique<NestedAnimatedClipController>(mBodyClip, kSubClip);
    if (mParent) mParent->addChild(mBodyClip);
    mHeadController = std::make_unique<NestedAnimatedClipController>(mHeadClip, kSubClip);
    Debug::Assert(mHeadClip->parent() == nullptr, HEAD_IN_USE);
    if (startingAnim)
        playAnim(*startingAnim);
    else
        mNextAnim.reset();
    nextAnim();
    nextFaceAnim();
}

// One request can wait at a time, and a later call replaces it. Before setup even an interrupting
// request is just stored, and a setup without a starting animation drops it.
void ClientRig::playAnim(const std::string& anim, bool interrupt) {
    mNextAnim = anim;
    if (interrupt && mBodyController) nextAnim();
}

// A request plays once and a drawn idle follows it. After a draw the plain idle is queued, so the
// two alternate: talk, idleHairSwipe, idle, next draw.
void ClientRig::nextAnim() {
    if (!mBodyController) return;
    const bool set = mNextAnim.has_value();
    const std::optional<std::string> anim = set ? mNextAnim : Pick(mBodyIdles);
    mNextAnim = set ? std::nullopt : std::optional<std::string>(kIdle);
    if (anim) playBodyAnim(*anim);
}

void ClientRig::playBodyAnim(const std::string& anim) {
    mBodyController->playAnim(anim, Callback::Member(this, &ClientRig::nextAnim));
    // Has to follow playAnim, because the socket is looked up in the body child of the label now
    // showing.
    placeHead();
}

void ClientRig::placeHead() {
    if (!mHeadClip || !mBodyClip) return;
    // Leaves the previous animation's socket first; if the new one has no socket, the head stays
    // off the tree.
    mHeadClip->removeFromParent();
    const auto body = mBodyClip->childAs<orvex::ConvertedClip>(kSubClip);
    if (!body) return;
    if (const auto socket =
            std::dynamic_pointer_cast<platform::gpu::GpuGroup>(body->child(kHeadSocket)))
        socket->addChild(mHeadClip);
}

void ClientRig::nextFaceAnim() {
    if (!mHeadController) return;
    const bool set = mNextFaceAnim.has_value();
    const std::optional<std::string> anim = set ? mNextFaceAnim : Pick(mFaceIdles);
    mNextFaceAnim = set ? std::nullopt : std::optional<std::string>(kFaceIdle);
    if (anim) mHeadController->playAnim(*anim, Callback::Member(this, &ClientRig::nextFaceAnim));
}

// Can be called repeatedly, as setup, the destructor and the UI do: whatever is already gone is
// skipped.
void ClientRig::stop() {
    if (mBodyController) mBodyController->stop();
    if (mHeadController) mHeadController->stop();
    mBodyController.reset();
    mHeadController.reset();
    if (mBodyClip) mBodyClip->removeFromParent();
    if (mHeadClip) mHeadClip->removeFromParent();
    mBodyClip.reset();
    mHeadClip.reset();
}

std::optional<std::string> ClientRig::bodyAnim() const {
    if (!mBodyController) return std::nullopt;
    return mBodyController->currentAnim();
}

std::optional<std::string> ClientRig::faceAnim() const {
    if (!mHeadController) return std::nullopt;
    return mHeadController->currentAnim();
}

}  // namespace tulvane
