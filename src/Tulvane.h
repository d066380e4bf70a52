#pragma once

#include "Main.h"

namespace tulvane {

// The device build's root object: the program presents itself as a phone.
class Tulvane : public Main {
public:
    Tulvane(platform::Stage& stage, Value loaderInfo);

protected:
    void initSingletons() override;
};

}  // namespace tulvane
