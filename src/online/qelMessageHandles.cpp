/*
 * Decides whether a message pointer held elsewhere may still be used. Roots are alive by
 * membership alone; for a sub-message, the recorded steps are walked again from its root and the
 * address reached is compared with the one asked about. The calls that touch the tables take the
 * mutex, while leadsTo relies on isAlive already holding it.
 */
#include "src/online/qelMessageHandles.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

qelMessageHandles& qelMessageHandles::shared() {
    static qelMessageHandles handles;
    return handles;
}

void qelMessageHandles::addRoot(Message* message) {
    if (!message) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The address may have been a sub-message once.
    m_subs.erase(message);
    m_roots.insert(message);
}

void qelMessageHandles::removeRoot(Message* message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roots.erase(message);
    auto subs = m_subsOfRoot.find(message);
    if (subs == m_subsOfRoot.end()) return;
    for (const Message* sub : subs->second) {
        auto entry = m_subs.find(sub);
        // An address can be recorded again under another root, so only entries that still name
        // this root are dropped.
        if (entry != m_subs.end() && entry->second.root == message) m_subs.erase(entry);
    }
    m_subsOfRoot.erase(subs);
}

void qelMessageHandles::addSub(Message* parent, const FieldDescriptor* field, int index, Message* sub) {
    if (!parent || !sub) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Sub record;
    if (m_roots.count(parent)) {
        record.root = parent;
    } else {
        auto found = m_subs.find(parent);
        if (found == m_subs.end()) return;
        // Copying the parent's path keeps each record complete: field a of a root, then element 2
        // of field b, gives the steps {a, -1}, {b, 2}.
        record = found->second;
    }
    record.path.push_back({field, index});
    m_subsOfRoot[record.root].insert(sub);
    m_subs[sub] = std::move(record);
}

bool qelMessageHandles::leadsTo(const Sub& sub, const Message* message) const {
    if (!m_roots.count(sub.root)) return false;
    const Message* at = sub.root;
    for (const Step& step : sub.path) {
        // Reflection may only be used with a field of the message's own type.
        if (step.field->containing_type() != at->GetDescriptor()) return false;
        const auto* r = at->GetReflection();
        if (step.index >= 0) {
            // The list may have shrunk: index 2 fails once two elements are left.
            if (step.index >= r->FieldSize(*at, step.field)) return false;
            at = &r->GetRepeatedMessage(*at, step.field, step.index);
        } else {
            if (!r->HasField(*at, step.field)) return false;
            at = &r->GetMessage(*at, step.field);
        }
    }
    // The path may now lead to a different object.
    return at == message;
}

bool qelMessageHandles::isAlive(const Message* message) {
    if (!message) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_roots.count(message)) return true;
    auto found = m_subs.find(message);
    return found != m_subs.end() && leadsTo(found->second, message);
}
