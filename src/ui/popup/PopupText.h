#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// The strings file's text of an id as plain text (empty when there is none).
std::string PopupText(std::string_view id, const std::vector<Value>& values = {});

}  // namespace tulvane
