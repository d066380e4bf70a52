#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/debug/ErrorManager.h"
#include "platform/fake/FakePlatform.h"
#include "support/ProcessState.h"

namespace tulvane::testing {

// The usual ground of a core test: process state reset around it, the fake platform
// installed, the session data registered, developer mode off, and every logged error
// text kept in `errors`.
template <class Session = SessionData>
class CoreTestOf : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        Singleton::Init<Session>();
        ErrorManager::Get().setDevMode(false);
        watchErrors();
    }
    void TearDown() override { ResetProcessState(); }

    // The error manager forgets its callbacks when reset; watch again after that.
    void watchErrors() {
        ErrorManager::Get().addLogErrorCallback(
            Callback([this](std::string text) { errors.push_back(std::move(text)); }));
    }

    platform::FakePlatform platform;
    std::vector<std::string> errors;
};

using CoreTest = CoreTestOf<>;

}  // namespace tulvane::testing
