#pragma once

#include "src/online/qelProtoSourceTree.h"

#include <google/protobuf/compiler/importer.h>
#include <google/protobuf/dynamic_message.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// A method's descriptor and its message types.
struct qelMethodInfo {
    const google::protobuf::MethodDescriptor* method = nullptr;
    const google::protobuf::Descriptor* input = nullptr;
    const google::protobuf::Descriptor* output = nullptr;
};

// The RPC bridge's message types, known only at run time: proto files
// imported under a root folder (plain or in the compressed container), the
// caches from method and service names to descriptors, and a pool that
// recycles dynamic messages per type. The caches and the pool are guarded
// by one mutex, so the worker thread and the main thread may both take and
// give back messages; imports run on the main thread.
class qelProtoDescriptorState {
public:
    qelProtoDescriptorState();
    // Deletes every message made here, the factory and the importer.
    ~qelProtoDescriptorState();
    qelProtoDescriptorState(const qelProtoDescriptorState&) = delete;
    qelProtoDescriptorState& operator=(const qelProtoDescriptorState&) = delete;

    // A full folder path; "/" is appended when missing.
    void SetProtoFileRootDir(const std::string& folder);
    const std::string& GetProtoFileRootDir() const { return m_rootDir; }
    // Imports a file (relative to the root) and what it imports; false when
    // the name is refused or the file does not build. Parse errors are not
    // reported.
    bool ImportProtoFile(const std::string& name);

    // Null when no imported file declares the method. Failed lookups are
    // reported as failed checks when report is set (main thread only: the
    // report reaches the scripts).
    const qelMethodInfo* GetMethodInfo(const std::string& fullName, bool report = true);
    google::protobuf::Message* NewRequest(const std::string& methodFullName, bool report = true);
    google::protobuf::Message* NewResponse(const std::string& methodFullName, bool report = true);
    google::protobuf::Message* GetMessageFromPool(const google::protobuf::Descriptor* type);
    google::protobuf::Message* GetMessageFromPool(const std::string& typeFullName);
    // Clears the message and gives it back. Messages not made here (such as
    // sub-messages) and messages already given back are left alone.
    void DeleteMessage(google::protobuf::Message* message);

    void messagePoolLock() { m_poolMutex.lock(); }
    void messagePoolUnLock() { m_poolMutex.unlock(); }

    // The factory the pool uses.
    google::protobuf::DynamicMessageFactory& factory() { return m_factory; }
    const google::protobuf::DescriptorPool* pool() const {
        return m_pImporter ? m_pImporter->pool() : nullptr;
    }

private:
    class SilentErrors;

    const google::protobuf::ServiceDescriptor* findService(const std::string& fullName, bool report);

    std::string m_rootDir;
    qelProtoSourceTree m_sourceTree;
    std::unique_ptr<SilentErrors> m_pErrors;
    std::unique_ptr<google::protobuf::compiler::Importer> m_pImporter;
    google::protobuf::DynamicMessageFactory m_factory;
    std::map<std::string, const google::protobuf::ServiceDescriptor*> m_services;
    std::map<std::string, qelMethodInfo> m_methods;
    std::map<const google::protobuf::Descriptor*, std::deque<google::protobuf::Message*>> m_pool;
    // Every message made here, and those of them waiting in the pool.
    std::set<google::protobuf::Message*> m_made;
    std::set<google::protobuf::Message*> m_free;
    // Files imported by name.
    std::set<std::string> m_imported;
    std::recursive_mutex m_poolMutex;
};
