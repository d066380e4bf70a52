#pragma once

#include <string>

namespace tulvane {

class AppUtil {
public:
    // The application descriptor's name.
    static std::string getAppName();
};

}  // namespace tulvane
