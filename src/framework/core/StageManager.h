#pragma once

#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/list/LiveList.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "platform/runtime/Stage.h"

namespace tulvane {

// The native stage, its size, the resize functions and the screen class ("low" or
// "high") that picks the size of downloaded art.
class StageManager : public Singleton {
    TULVANE_SINGLETON(StageManager, Singleton)

public:
    static inline const std::string SCREEN_SIZE_SMALL = "low";
    static inline const std::string SCREEN_SIZE_MEDIUM = "medium";
    static inline const std::string SCREEN_SIZE_LARGE = "high";

    struct Rectangle {
        double x = 0, y = 0, width = 0, height = 0;
    };

    explicit StageManager(Token token);
    ~StageManager() override;
    static StageManager& Get() { return Singleton::GetIfExists<StageManager>(); }

    // The screen class; asserts and gives "" while no stage has been given.
    static std::string getScreenSize();

    platform::Stage* stage() const { return stage_; }
    void setStage(platform::Stage* stage);

    double width() const { return width_; }
    double height() const { return height_; }
    const Rectangle& viewport() const { return viewport_; }
    double currentWidthRatio() const { return widthRatio_; }
    double currentHeightRatio() const { return heightRatio_; }

    // Each is called with (stage width, stage height) at every resize, in the order
    // added; the same function may be added more than once. Adding returns the
    // function as listed (a copy of it removes it); removing takes out the first one.
    Callback addResizeFunction(Callback fn);
    bool removeResizeFunction(const Callback& fn);
    void setDefaultDimensions(int width, int height);
    void forceResize();

    // The class of a size: "low" when the long side is below 960 or the short side
    // below 640, else "high".
    static const std::string& ClassifySize(int width, int height);

    static void ResetForTests() { sScreenSize.clear(); }

private:
    void classify();
    void onResize();

    static inline std::string sScreenSize;

    platform::Stage* stage_ = nullptr;
    platform::Signal<>::Id resizeHook_ = 0;
    int defaultWidth_ = 1, defaultHeight_ = 1;
    double widthRatio_ = 1, heightRatio_ = 1;
    double width_ = 0, height_ = 0;
    Rectangle viewport_;
    LiveList<Callback> resizeFunctions_;
};

}  // namespace tulvane
