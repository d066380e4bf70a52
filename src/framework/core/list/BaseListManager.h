#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/list/IListElement.h"

namespace tulvane {

// A list of updatable elements: new ones wait in a pending list and join the live
// list at the next update; dead ones leave it then.
class BaseListManager : public Singleton {
    TULVANE_SINGLETON(BaseListManager, Singleton)

public:
    using ElementPtr = std::shared_ptr<IListElement>;

    explicit BaseListManager(Token token) : Singleton(token) {}
    static BaseListManager& Get() { return Singleton::Get<BaseListManager>(); }

    void registerElement(ElementPtr element);
    void update(double dt, const Value& context = Value());
    void clear();
    std::size_t length() const { return mPending.size() + mList.size(); }
    void addToGameLoop(const std::string& name = "<empty>");

    // True for an element that is not dead.
    static bool FilterDead(const ElementPtr& item);

    const std::vector<ElementPtr>& list() const { return mList; }

protected:
    virtual void customUpdate(double dt);
    virtual void preFilterUpdate();
    virtual void postFilterUpdate(double dt);

    std::vector<ElementPtr> mPending;
    std::vector<ElementPtr> mList;
};

}  // namespace tulvane
