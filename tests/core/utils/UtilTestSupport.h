#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils/ArrayUtil.h"
#include "framework/core/utils/VectorUtil.h"
#include "platform/fake/FakePlatform.h"

namespace tulvane::testing {

// The fake platform with scripted draws, the process-wide helper state reset, and
// error-severity assertions caught as reports (outside developer mode, so they do not
// throw and the code under test goes on as it would in the field).
class UtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singleton::ResetForTests();
        Debug::ResetForTests();
        ArrayUtil::ResetForTests();
        VectorUtil::ResetForTests();
        GameMath::ResetForTests();
        ErrorManager::Get().setDevMode(false);
        ErrorManager::Get().addLogErrorCallback(
            Callback([this](std::string text) { reports.push_back(std::move(text)); }));
    }

    void TearDown() override {
        ArrayUtil::ResetForTests();
        VectorUtil::ResetForTests();
        GameMath::ResetForTests();
        Singleton::ResetForTests();
    }

    // Whether exactly one assertion was reported, with this message.
    bool assertedOnce(std::string_view message) const {
        return reports.size() == 1 &&
               reports[0].find("Assert Failed: " + std::string(message)) == 0;
    }
    bool errorState() const { return ErrorManager::Get().errorOccured(); }

    platform::FakePlatform platform;
    std::vector<std::string> reports;
};

}  // namespace tulvane::testing
