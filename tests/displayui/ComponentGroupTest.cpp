/*
 * Tests a group that holds interface components and callbacks under labels. Components go in with
 * a label of their own or an automatic one, are looked up by label and type, and are destroyed
 * singly or all together. Callbacks are stored with a context value, a category and a label, and
 * are run by category. Small components that note their own destruction let the tests see which
 * were destroyed and in what order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/ui/UiComponentGroup.h"
#include "framework/widget/Button.h"
#include "framework/widget/ProgressBar.h"
#include "support/WidgetSkins.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

// A group that opens its protected helpers to the test.
class OpenGroup : public UiComponentGroup {
public:
    OpenGroup() : UiComponentGroup(FramedClip({{"", {0, 0, 10, 10, 0}}})) {}
    using UiComponentGroup::addButton;
    using UiComponentGroup::callByCategory;
    using UiComponentGroup::clearComponents;
    using UiComponentGroup::getButton;
    using UiComponentGroup::getProgressBar;
    using UiComponentGroup::getTip;
    using UiComponentGroup::setupText;
};

// Writes its name to the test's list when destroy() is called on it. The note comes from that call
// and not from the destructor, so it shows that the group ended the component properly.
class Noted : public UiComponent {
public:
    explicit Noted(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    // The base version still has to run, since this override replaces it.
    void destroy() override {
        log_.push_back(name_);
        UiComponent::destroy();
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

using ComponentGroupTest = DisplayUiTest;

TEST_F(ComponentGroupTest, AutomaticLabelsCountUpAndBeginAgainAfterClearing) {
    OpenGroup group;
    std::vector<std::string> destroyed;
    group.addComponent(std::make_unique<Noted>(destroyed, "a"));
    group.addComponent(std::make_unique<Noted>(destroyed, "named"), std::string("mine"));
    // Gets "inner_1" though it is the third component, because "mine" used up no number.
    group.addComponent(std::make_unique<Noted>(destroyed, "b"));
    EXPECT_NE(group.getComponent("inner_0"), nullptr);
    EXPECT_NE(group.getComponent("inner_1"), nullptr) << "only automatic labels count";
    EXPECT_NE(group.getComponent("mine"), nullptr);
    // Destroys named and automatic components alike and sets the count back, so the next one added
    // is "inner_0" again.
    group.clearComponents();
    EXPECT_EQ(destroyed.size(), 3u);
    EXPECT_EQ(group.numComponents(), 0u);
    group.addComponent(std::make_unique<Noted>(destroyed, "c"));
    EXPECT_NE(group.getComponent("inner_0"), nullptr);
}

TEST_F(ComponentGroupTest, ALabelInUseIsAnErrorAndTheNewComponentTakesIt) {
    OpenGroup group;
    std::vector<std::string> destroyed;
    group.addComponent(std::make_unique<Noted>(destroyed, "old"), std::string("x"));
    // Keeps the address of the returned component to prove below that the label now leads to the
    // new one.
    auto* added = &group.addComponent(std::make_unique<Noted>(destroyed, "new"), std::string("x"));
    EXPECT_TRUE(reported("adding button with label already here"));
    EXPECT_EQ(group.getComponent("x"), added);
    EXPECT_EQ(destroyed, std::vector<std::string>{"old"}) << "the one no longer reachable";
    group.destroyComponent(std::string("x"));
    // A label that was never used is ignored; the list gains just "new" from the line before.
    group.destroyComponent(std::string("never"));
    EXPECT_EQ(destroyed, (std::vector<std::string>{"old", "new"}));
}

TEST_F(ComponentGroupTest, TypedGettersGiveOnlyTheirType) {
    OpenGroup group;
    // Both components are in the group, so a null from a getter means that the type did not fit,
    // not that the label was missing.
    group.addButton(std::make_unique<Button>(ButtonSkin()), std::string("button"));
    group.addComponent(std::make_unique<ProgressBar>(FramedClip({{"", {}}, {"", {}}})),
                       std::string("bar"));
    EXPECT_NE(group.getButton("button"), nullptr);
    EXPECT_EQ(group.getButton("bar"), nullptr);
    EXPECT_NE(group.getProgressBar("bar"), nullptr);
    EXPECT_EQ(group.getProgressBar("button"), nullptr);
    // The tip's label is given in the same way as a component's, but does not make it reachable
    // through getTip.
    group.setupTextTip(group.clip(), std::string("tip"), std::string("tip"));
    EXPECT_EQ(group.getTip("tip"), nullptr) << "tooltips are never components";
}

TEST_F(ComponentGroupTest, CallbacksRunByCategoryInTheOrderAdded) {
    OpenGroup group;
    std::vector<std::string> calls;
    // After the callback come its context value, its category and its label. This callback takes
    // no argument, so the value is not passed to it.
    group.addCallback(Callback([&] { calls.push_back("plain"); }), Value(), std::string("go"),
                      std::string("first"));
    // This one takes the value and turns it into "with context".
    group.addCallback(Callback([&](Value v) { calls.push_back("with " + v.asText()); }),
                      Value("context"), std::string("go"), std::string("second"));
    // Has another category and no label; it must stay silent when "go" is called.
    group.addCallback(Callback([&] { calls.push_back("other"); }), Value(), std::string("stop"));
    group.callByCategory(std::string("go"));
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "with context"}));
    EXPECT_TRUE(group.containsCallback(std::string("second"), std::string("go")));
    // Label and category both have to fit: "second" exists, but under "go".
    EXPECT_FALSE(group.containsCallback(std::string("second"), std::string("stop")));
    // Removal needs just the label. The other callback of the same category goes on working.
    group.removeCallback(std::string("first"));
    calls.clear();
    group.callByCategory(std::string("go"));
    EXPECT_EQ(calls, std::vector<std::string>{"with context"});
    group.clearCallbacks();
    EXPECT_FALSE(group.containsCallback(std::nullopt));
}

TEST_F(ComponentGroupTest, SetupTextMakesOnlyTheFirstEscapedBreakARealOne) {
    OpenGroup group;
    auto field = Label("t", 0, 0);
    // In the source "\\n" is a backslash followed by the letter n, two characters. The first such
    // pair becomes a real line break and the second stays as it is.
    group.setupText(*field, std::string("one\\ntwo\\nthree"));
    EXPECT_EQ(field->text(), "one\ntwo\\nthree");
    // setupText also turns off selection and mouse input.
    EXPECT_FALSE(field->selectable());
    EXPECT_FALSE(field->mouseEnabled());
    group.setupText(*field);
    EXPECT_EQ(field->text(), "one\ntwo\\nthree") << "no text given: the text stays";
}

}  // namespace
