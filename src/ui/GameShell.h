#pragma once

namespace tulvane {

// What screens and popups ask of the top-level controller (the menu entry and the
// in-app restart). The controller sits above every screen in the library graph, so
// the screens reach it through this seam, which the controller fills when it is made.
class GameShell {
public:
    virtual ~GameShell() = default;

    virtual void enterMainMenu(bool showWalkin) = 0;
    virtual void reboot() = 0;
    virtual bool isLoaded() const = 0;

    // The shell in place; null before the controller is made (and in tests of a
    // lone screen, which install their own).
    static GameShell* Get() { return current_; }
    static void Set(GameShell* shell) { current_ = shell; }

private:
    static inline GameShell* current_ = nullptr;
};

}  // namespace tulvane
