#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/data/StaticDataManager.h"

namespace tulvane {

// Typed finders over the rows of one file key, for the static finders of the row
// classes.
class StaticRows {
public:
    template <class T>
    static std::shared_ptr<T> Find(const std::string& xmlKey, const std::string& id) {
        return std::dynamic_pointer_cast<T>(StaticDataManager::Get().getDataObject(xmlKey, id));
    }

    // In no particular order.
    template <class T>
    static std::vector<std::shared_ptr<T>> All(const std::string& xmlKey) {
        std::vector<std::shared_ptr<T>> all;
        if (const auto* rows = StaticDataManager::Get().getDataObjectList(xmlKey)) {
            all.reserve(rows->size());
            for (const auto& [id, row] : *rows) {
                if (auto typed = std::dynamic_pointer_cast<T>(row)) all.push_back(std::move(typed));
            }
        }
        return all;
    }

    // A comma-separated list of ids, split at every "," without trimming; none for an
    // empty text.
    static std::vector<std::string> SplitIds(const std::string& text);
};

}  // namespace tulvane
