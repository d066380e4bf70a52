/*
 * Binds the client's categories to a fixed row of cells and carries one piece of state between
 * calls: the category just left, given to update and read when the "in" animation reports back.
 */
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "play/ui/ProposalListElement.h"
#include "ui/generated/playui_ProposalList.h"

namespace tulvane {

// The proposal game's category list: one cell per category of the client and the
// finish button. The category just left animates its hearts when the list comes in.
class ProposalList : public AnimatedGpuUiComponent {
public:
    // Equals the number of quest buttons in the layout. A client with 2 categories leaves cells 2
    // and 3 hidden; a fifth category would get no cell.
    static constexpr std::size_t MAX_NUM_CATEGORIES = 4;
    static inline const std::string CONFIRM_TITLE = "Are You Sure?";
    static inline const std::string CONFIRM_TEXT =
        "You still have remaining proposals. Are you sure you're happy with things the way "
        "they are?";
    static inline const std::string CONFIRM_YES = "I'm Done";
    static inline const std::string CONFIRM_NO = "Keep Playing";

    ProposalList();
    explicit ProposalList(std::shared_ptr<playui_ProposalList> layout);

    static ProposalList& Show();
    static void Hide();
    static ProposalList& Get();

    void setup();
    // Call it before "in" has finished, as the hearts are drawn from the category stored here.
    void update(const std::optional<std::string>& recentCategory);
    void hide();

    void playAnim(const std::string& animName, Callback callback = nullptr, bool hide = false,
                  bool loop = false) override;
    void onShow() override;

    const std::shared_ptr<playui_ProposalList>& layout() const { return mLayout; }
    // The index is not checked; it must be below MAX_NUM_CATEGORIES.
    ProposalListElement& element(std::size_t i) { return *mElements[i]; }

private:
    void inDone();
    void onFinish();

    std::shared_ptr<playui_ProposalList> mLayout;
    std::array<std::unique_ptr<ProposalListElement>, MAX_NUM_CATEGORIES> mElements;
    // Empty when no cell should animate its hearts.
    std::optional<std::string> mRecentCategory;
};

}  // namespace tulvane
