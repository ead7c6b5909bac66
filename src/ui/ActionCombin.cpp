/*
 * Builds an ordered list of name and action pairs, holding a reference to each non-null action
 * until the list is destroyed.
 */
#include "src/ui/ActionCombin.h"

ActionCombin* ActionCombin::action() {
    auto* combination = new ActionCombin();
    combination->autorelease();
    return combination;
}

ActionCombin::~ActionCombin() {
    for (Item& item : m_items)
        if (item.action) item.action->release();
}

void ActionCombin::addItem(const std::string& name, engine::Action* action) {
    if (action) action->retain();
    m_items.push_back({name, action});
}

const ActionCombin::Item* ActionCombin::get(int index) const {
    // The sign is tested first because -1 cast to std::size_t becomes a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return nullptr;
    return &m_items[static_cast<std::size_t>(index)];
}
