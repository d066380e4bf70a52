/*
 * Answers two game-data actions from one shared catalogue. AddTo registers a handler for each with
 * the batch; a handler checks what it needs from the action, asks the catalogue and wraps the rows
 * in the common success shape.
 */
#include "gameserver/CatalogueActions.h"

#include <cmath>
#include <optional>
#include <utility>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/CommUtil.h"
#include "gameserver/ActionBatch.h"
#include "gameserver/ErrorAnswer.h"

namespace tulvane::gameserver {

namespace {

Value Rows(Value staticDataFields) {
    return Value::BagOf({{"data", Value::BagOf({{"success", true}})},
                         {"staticDataFields", std::move(staticDataFields)}});
}

// A coordinate as a number, or as a text that reads as one.
std::optional<double> CoordinateOf(const Value& value) {
    // Other kinds, a missing coordinate among them, are refused here whatever ToNumber would make
    // of them.
    if (!value.isNumber() && !value.isText()) return std::nullopt;
    const double number = Lang::ToNumber(value);
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

}  // namespace

void CatalogueActions::AddTo(ActionBatch& batch, std::shared_ptr<const Catalogue> catalogue) {
    // Each handler holds its own shared pointer, so the catalogue stays alive after the caller
    // lets go of it.
    batch.addHandler("GetCategoryTree", [catalogue](const CallContext&, const Value& action) {
        return GetCategoryTree(*catalogue, action);
    });
    batch.addHandler("GetItems", [catalogue](const CallContext&, const Value& action) {
        return GetItems(*catalogue, action);
    });
}

Value CatalogueActions::GetCategoryTree(const Catalogue& catalogue, const Value& action) {
    (void)action;
    return Rows(catalogue.categoryTree());
}

Value CatalogueActions::GetItems(const Catalogue& catalogue, const Value& action) {
    const auto latitude = CoordinateOf(action["lat"]);
    const auto longitude = CoordinateOf(action["long"]);
    // Tests whether a number was read, not its value, so latitude 0 with longitude 0 is accepted.
    if (!latitude || !longitude) {
        return ErrorAnswer::Of(CommUtil::ERROR_USER_NOT_ALLOWED, "malformed action");
    }
    return Rows(catalogue.itemsNear(*latitude, *longitude));
}

}  // namespace tulvane::gameserver
