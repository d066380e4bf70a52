/*
 * Checks that a ContextedFunction hands its callback the stored context, whatever the caller
 * passes, or calls the context as a factory first.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/utils/functionUtil/ContextedFunction.h"

using namespace tulvane;

TEST(ContextedFunction, EveryFormCallsWithTheContext) {
    std::string got;
    int calls = 0;
    const Callback record([&](std::string context) {
        got += context;
        return ++calls;
    });
    const ContextedFunction fn(record, Value("c"));
    fn.callFunction();
    fn.callEventHandler("event");
    fn.callIgnoringAllArguments(1, "two", 3.0);
    EXPECT_EQ(got, "ccc");
    // record returns its running count: three calls came before, so this query is the fourth.
    EXPECT_EQ(fn.callQuery().asNumber(), 4);
    EXPECT_EQ(fn.callQueryIgnoringArguments("x").asNumber(), 5);
    EXPECT_EQ(got, "ccccc");
}

// The factory runs anew for each call: it makes 1, 2 and 3, so the two queries return 2 and 6.
TEST(ContextedFunction, FactoryMakesTheArgumentAtEachCall) {
    int made = 0;
    const Callback factory([&]() { return ++made; });
    const Callback twice([](double n) { return n * 2; });
    const ContextedFunction fn(twice, factory);
    EXPECT_EQ(fn.callQueryWithContextAsFactory().asNumber(), 2);
    fn.callFunctionWithContextAsFactory();
    EXPECT_EQ(fn.callQueryWithContextAsFactory().asNumber(), 6);
    EXPECT_EQ(made, 3);
}
