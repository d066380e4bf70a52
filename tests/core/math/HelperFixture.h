#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/PointHelper.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/math/GameMath.h"
#include "platform/fake/FakePlatform.h"

namespace tulvane::fixtures {

// The fake platform (scripted draws, captured traces), fresh process-wide state, and
// the reports of assertions split into handled errors and warnings. Errors do not
// throw here, so a test sees what the call does after its assertion.
class HelperFixture : public ::testing::Test {
protected:
    HelperFixture() {
        ResetState();
        ErrorManager::Get().setDevMode(false);
        ErrorManager::Get().addLogErrorCallback(
            Callback([this](const std::string& text, bool handled) {
                (handled ? errors : warnings).push_back(text);
            }));
    }
    ~HelperFixture() override { ResetState(); }

    static void ResetState() {
        Singleton::ResetForTests();
        Debug::ResetForTests();
        GameMath::ResetForTests();
        PointHelper::ResetForTests();
    }

    static std::string Report(const std::string& message) {
        return "Assert Failed: " + message + "\n<END STACK>\n";
    }

    platform::FakePlatform fake;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

}  // namespace tulvane::fixtures
