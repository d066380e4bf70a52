#pragma once

#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// A default function and a temporary one that replaces it until cleared; neither is
// ever none.
class FunctionContainer {
public:
    explicit FunctionContainer(const Callback& defaultFunction = Callback(),
                               const Callback& temporaryFunction = Callback());

    // When the container is clear, the temporary function follows the new default.
    void setDefaultFunction(const Callback& fn);
    void setTemporaryFunction(const Callback& fn);
    bool isClear() const;
    void clearTemporaryFunction();
    void callFunction() const;
    // Clears after the call returns, so a call that throws runs again next time.
    void callFunctionThenClear();

private:
    Callback default_;
    Callback temporary_;
};

}  // namespace tulvane
