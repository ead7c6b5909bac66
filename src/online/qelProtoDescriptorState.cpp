/*
 * Turns proto files read at run time into descriptors and hands out messages built from them.
 * ImportProtoFile fills the importer's pool, GetMethodInfo looks names up there and caches the
 * hits, and NewRequest and NewResponse take a message of the type found. A message is a live
 * handle root from GetMessageFromPool until DeleteMessage. Set the root folder before importing,
 * since files are searched for only under folders already added.
 */
#include "src/online/qelProtoDescriptorState.h"

#include "engine/base/Assert.h"
#include "src/core/resource/LzmaContainer.h"
#include "src/online/qelMessageHandles.h"

#include <cstdlib>

using google::protobuf::Descriptor;
using google::protobuf::Message;

// The importer reports to a collector; this one drops the errors, so a failed build shows only as
// a false result.
class qelProtoDescriptorState::SilentErrors : public google::protobuf::compiler::MultiFileErrorCollector {
public:
    void AddError(const std::string&, int, int, const std::string&) override {}
};

namespace {

// Repeats until none is left: "./a/./b.proto" becomes "a/b.proto", so both spellings count as one
// file in m_imported.
void removeDotSlash(std::string* name) {
    std::size_t at;
    while ((at = name->find("./")) != std::string::npos)
        name->erase(at, 2);
}

} // namespace

qelProtoDescriptorState::qelProtoDescriptorState() : m_pErrors(std::make_unique<SilentErrors>()) {}

// Handles end first, while the messages still exist, so no handle check can walk a deleted
// message. The messages must be deleted before the factory that made them, and the member order
// then destroys the factory before the importer whose descriptors it uses.
qelProtoDescriptorState::~qelProtoDescriptorState() {
    for (Message* message : m_made)
        qelMessageHandles::shared().removeRoot(message);
    for (Message* message : m_free)
        delete message;
    // Messages that their holders never gave back cannot outlive the
    // factory either; they go with it.
    for (Message* message : m_made) {
        // Free messages are in m_made too and were deleted above, so they are skipped here.
        if (!m_free.count(message)) delete message;
    }
}

void qelProtoDescriptorState::SetProtoFileRootDir(const std::string& folder) {
    std::string root = folder;
    const std::size_t slash = root.find_last_of("/\\");
    if (slash == std::string::npos || slash + 1 != root.size()) root += "/";
    m_rootDir = root;
    // Adds a root without replacing earlier ones, which are still searched first; m_rootDir holds
    // just the latest.
    m_sourceTree.addRoot(root);
}

bool qelProtoDescriptorState::ImportProtoFile(const std::string& fileName) {
    // Must come before removeDotSlash, which would turn "../a" into ".a" and hide the step to the
    // parent.
    if (fileName.find("../") != std::string::npos) {
        ENGINE_ASSERT(false, "proto file cannot include ./ ../ and //!");
        return false;
    }
    std::string name = fileName;
    removeDotSlash(&name);
    if (!m_pImporter)
        m_pImporter = std::make_unique<google::protobuf::compiler::Importer>(&m_sourceTree, m_pErrors.get());
    // The bytes are read here only to spot a container; a plain file is read again through Open
    // during the import. Only the named file is unpacked, so a packed file that it depends on has
    // to be imported before it.
    std::string bytes;
    // (A lookup in the importer's pool would read the file itself.)
    if (!m_imported.count(name) && m_sourceTree.readFile(name, &bytes)) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        if (lzma_is_lzma_buffer(data, bytes.size())) {
            // A container is unpacked whole and served from memory.
            unsigned char* text = nullptr;
            std::size_t length = 0;
            const bool ok = lzma_uncompress_buffer_to_buffer(data, bytes.size(), &text, &length);
            if (ok && text)
                m_sourceTree.addMemoryFile(name, std::string(reinterpret_cast<char*>(text), length));
            std::free(text);
            if (!ok) return false;
        }
    }
    std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
    if (!m_pImporter->Import(name)) return false;
    m_imported.insert(name);
    return true;
}

// Runs under the lock taken by GetMethodInfo. Only hits are cached, so a name that fails now can
// still be found after a later import.
const google::protobuf::ServiceDescriptor* qelProtoDescriptorState::findService(const std::string& fullName,
                                                                                bool report) {
    auto cached = m_services.find(fullName);
    if (cached != m_services.end()) return cached->second;
    const auto* service = m_pImporter ? m_pImporter->pool()->FindServiceByName(fullName) : nullptr;
    if (!service) {
        if (report) ENGINE_ASSERT(false, "service not found");
        return nullptr;
    }
    m_services.emplace(fullName, service);
    return service;
}

// The pointer returned stays valid as long as this object, because a std::map does not move its
// entries and none is erased.
const qelMethodInfo* qelProtoDescriptorState::GetMethodInfo(const std::string& fullName, bool report) {
    std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
    auto cached = m_methods.find(fullName);
    if (cached != m_methods.end()) return &cached->second;
    const std::size_t dot = fullName.rfind('.');
    if (dot == std::string::npos) {
        if (report) ENGINE_ASSERT(false, "method full name:name: package.service.method");
        return nullptr;
    }
    // "pkg.Login.check" is looked up as service "pkg.Login" and method "check".
    const auto* service = findService(fullName.substr(0, dot), report);
    if (!service) return nullptr;
    const auto* method = service->FindMethodByName(fullName.substr(dot + 1));
    if (!method) return nullptr;
    auto& info = m_methods[fullName];
    info = {method, method->input_type(), method->output_type()};
    return &info;
}

Message* qelProtoDescriptorState::NewRequest(const std::string& methodFullName, bool report) {
    const qelMethodInfo* info = GetMethodInfo(methodFullName, report);
    return info ? GetMessageFromPool(info->input) : nullptr;
}

Message* qelProtoDescriptorState::NewResponse(const std::string& methodFullName, bool report) {
    const qelMethodInfo* info = GetMethodInfo(methodFullName, report);
    return info ? GetMessageFromPool(info->output) : nullptr;
}

// Reuses the message of this type that was given back first, or makes a new one. Ownership stays
// here, so callers give it back through DeleteMessage and must not delete it.
Message* qelProtoDescriptorState::GetMessageFromPool(const Descriptor* type) {
    if (!type) return nullptr;
    // The mutex is recursive, so a thread that holds it through messagePoolLock can still call
    // this.
    std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
    auto& free = m_pool[type];
    Message* message;
    if (free.empty()) {
        message = m_factory.GetPrototype(type)->New();
        m_made.insert(message);
    } else {
        message = free.front();
        free.pop_front();
        m_free.erase(message);
    }
    qelMessageHandles::shared().addRoot(message);
    return message;
}

Message* qelProtoDescriptorState::GetMessageFromPool(const std::string& typeFullName) {
    const Descriptor* type = nullptr;
    {
        // The lock covers just the lookup; it is released before a failure is reported.
        std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
        if (m_pImporter) type = m_pImporter->pool()->FindMessageTypeByName(typeFullName);
    }
    if (!type) {
        ENGINE_ASSERT(false, "message not found");
        return nullptr;
    }
    return GetMessageFromPool(type);
}

void qelProtoDescriptorState::DeleteMessage(Message* message) {
    if (!message) return;
    std::lock_guard<std::recursive_mutex> lock(m_poolMutex);
    // Pooling a message twice would later hand the same object to two holders.
    if (!m_made.count(message) || m_free.count(message)) return;
    // Handles end before Clear, which may free the sub-messages they name.
    qelMessageHandles::shared().removeRoot(message);
    message->Clear();
    m_pool[message->GetDescriptor()].push_back(message);
    m_free.insert(message);
}
