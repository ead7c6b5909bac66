#pragma once

#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace google::protobuf {
class FieldDescriptor;
class Message;
} // namespace google::protobuf

// The messages that script handles may name. A top-level message is alive
// while the message pool has handed it out; a sub-message handle is alive
// while its top-level message is and the field path it was taken by still
// leads to it (clearing, removing or swapping the parent ends it, as may
// the parent's own code, which frees sub-messages on a clear).
//
// Threads: the worker takes and gives back pooled messages too; every
// operation is guarded.
class qelMessageHandles {
public:
    static qelMessageHandles& shared();

    void addRoot(google::protobuf::Message* message);
    // The root and every sub-message taken from it stop being handles.
    void removeRoot(google::protobuf::Message* message);
    // Records a sub-message taken from parent (a live handle) by field and
    // element index (-1 for a singular field).
    void addSub(google::protobuf::Message* parent, const google::protobuf::FieldDescriptor* field, int index,
                google::protobuf::Message* sub);
    bool isAlive(const google::protobuf::Message* message);

private:
    struct Step {
        const google::protobuf::FieldDescriptor* field;
        int index;
    };
    struct Sub {
        google::protobuf::Message* root;
        std::vector<Step> path;
    };
    bool leadsTo(const Sub& sub, const google::protobuf::Message* message) const;

    std::mutex m_mutex;
    std::set<const google::protobuf::Message*> m_roots;
    std::map<const google::protobuf::Message*, Sub> m_subs;
    // The sub-messages recorded under each root, to forget them with it.
    std::map<const google::protobuf::Message*, std::set<const google::protobuf::Message*>> m_subsOfRoot;
};
