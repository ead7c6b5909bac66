/*
 * Runs an RPC client for scripts on two threads. The worker connects and reads incoming messages;
 * the main thread owns the call queue, sends, and talks to Lua. rpcUpdate moves the connection
 * through its phases, one change per step, and learns the outcome of the connect from m_nStatus.
 * Only the head of the queue is sent, and the calls behind it wait until it is answered or
 * dropped. Incoming messages cross over through ZRNMessageManager and are matched to waiting calls
 * by serial number. The threads share m_client, so a new worker must not start before the old one
 * has cleared its flag.
 */
#include "src/online/lua_ProtoRPC.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"
#include "src/core/message/ZRNMessageManager.h"
#include "src/online/lua_protoMessage.h"
#include "src/online/protorpc/Logf.h"
#include "src/online/protorpc/Wire.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// One push on its way from the worker to the main thread.
struct lua_ProtoRPC::PushRecord {
    // HandleServerPush frees the record itself; the message lives on separately and goes to the
    // script or back to the pool.
    std::string method;
    Message* message = nullptr;
};

namespace {

double nowMs() {
    return engine::Clock::current()->wallMilliseconds();
}

// Reads an integer field of any integer type; 0 when the type has none.
std::uint64_t readUnsigned(const Message& message, const char* name) {
    // The lookup by name works for any message type. Signed values are widened with their sign: an
    // int32 of -1 becomes 18446744073709551615.
    const FieldDescriptor* field = message.GetDescriptor()->FindFieldByName(name);
    if (!field || field->is_repeated()) return 0;
    const auto* r = message.GetReflection();
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_UINT64:
        return r->GetUInt64(message, field);
    case FieldDescriptor::CPPTYPE_INT64:
        return static_cast<std::uint64_t>(r->GetInt64(message, field));
    case FieldDescriptor::CPPTYPE_UINT32:
        return r->GetUInt32(message, field);
    case FieldDescriptor::CPPTYPE_INT32:
        return static_cast<std::uint64_t>(r->GetInt32(message, field));
    default:
        return 0;
    }
}

std::string readString(const Message& message, const char* name) {
    const FieldDescriptor* field = message.GetDescriptor()->FindFieldByName(name);
    // The type is checked first because protobuf's reflection getters treat a field of another
    // type as a fatal error.
    if (!field || field->is_repeated() || field->cpp_type() != FieldDescriptor::CPPTYPE_STRING) return {};
    return message.GetReflection()->GetString(message, field);
}

// The field of that name and type, or null (the request does not carry it).
const FieldDescriptor* singularField(Message* message, const char* name, FieldDescriptor::CppType type) {
    const FieldDescriptor* field = message->GetDescriptor()->FindFieldByName(name);
    return field && !field->is_repeated() && field->cpp_type() == type ? field : nullptr;
}

lua_State* mainThreadOf(lua_State* L) {
    if (!L) return nullptr;
    // L may be a coroutine, which can be collected while the bridge lives; the main thread lasts
    // as long as the Lua state. The push and the pop leave the stack as it was.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    return main ? main : L;
}

// The bridges alive now; the last release may run on a worker thread.
std::mutex g_liveBridgesMutex;
// The set has no lock of its own, so callers hold g_liveBridgesMutex.
std::set<lua_ProtoRPC*>& liveBridges() {
    static std::set<lua_ProtoRPC*> bridges;
    return bridges;
}

} // namespace

lua_ProtoRPC::lua_ProtoRPC(lua_State* L) : m_pState(L), m_pMainState(mainThreadOf(L)) {
    m_uSerialCounter = static_cast<std::uint64_t>(nowMs());
    m_pCallQueue = engine::Array::createWithCapacity(32);
    // This reference is given back at the end of the destructor.
    m_pCallQueue->retain();
    {
        std::lock_guard<std::mutex> lock(g_liveBridgesMutex);
        liveBridges().insert(this);
    }
    lua_managerEx::addCloseListener(&lua_ProtoRPC::closeBridgesOf);
}

lua_ProtoRPC::~lua_ProtoRPC() {
    {
        // Leaving the set comes first, so that closeBridgesOf no longer picks up an object that is
        // being destroyed.
        std::lock_guard<std::mutex> lock(g_liveBridgesMutex);
        liveBridges().erase(this);
    }
    if (auto* director = engine::Director::existingDirector())
        director->getScheduler()->unscheduleSelector(schedule_selector(lua_ProtoRPC::rpcUpdate), this);
    // Closing the connection is what ends the worker's read loop; without it the wait below could
    // last as long as the connection.
    closeAll();
    // The worker runs on this object until it clears its flag.
    while (m_bWorkerRunning.get())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // After forgetState the reference is -1 and the state null, so a closed Lua state is not
    // touched here.
    if (m_nTableRef != -1 && m_pMainState) luaL_unref(m_pMainState, LUA_REGISTRYINDEX, m_nTableRef);
    m_pCallQueue->release();
}

void lua_ProtoRPC::closeBridgesOf(lua_State* closing) {
    std::vector<lua_ProtoRPC*> bridges;
    {
        // The matches are gathered under the lock but told after it is released, since the
        // destructor takes the same mutex and a std::mutex cannot be locked twice by one thread. A
        // null state matches nothing, not even bridges that have already forgotten theirs.
        std::lock_guard<std::mutex> lock(g_liveBridgesMutex);
        for (lua_ProtoRPC* bridge : liveBridges())
            if (closing && bridge->m_pMainState == closing) bridges.push_back(bridge);
    }
    for (lua_ProtoRPC* bridge : bridges)
        bridge->forgetState();
}

void lua_ProtoRPC::forgetState() {
    if (auto* director = engine::Director::existingDirector())
        director->getScheduler()->unscheduleSelector(schedule_selector(lua_ProtoRPC::rpcUpdate), this);
    closeAll();
    // This has to happen while the state still exists. The object itself may live on; its
    // callbacks then find a null m_pState and return.
    if (m_nTableRef != -1 && m_pMainState) luaL_unref(m_pMainState, LUA_REGISTRYINDEX, m_nTableRef);
    m_nTableRef = -1;
    m_pState = nullptr;
    m_pMainState = nullptr;
}

void lua_ProtoRPC::retain() {
    std::lock_guard<std::mutex> lock(m_referenceMutex);
    engine::Object::retain();
}

void lua_ProtoRPC::release() {
    // Locked by hand because the mutex is part of the object. With a count of 2, the drop to 1
    // happens under the lock; with a count of 1, the lock is released first, since unlocking after
    // the destruction would touch freed memory.
    m_referenceMutex.lock();
    if (retainCount() > 1) {
        engine::Object::release();
        m_referenceMutex.unlock();
        return;
    }
    // The last reference: nobody else can count any more.
    m_referenceMutex.unlock();
    engine::Object::release();
}

int lua_ProtoRPC::pushMeToLua(lua_State* L) {
    Lunar<lua_ProtoRPC>::push(L, this, false);
    return 1;
}

int lua_ProtoRPC::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

void lua_ProtoRPC::closeAll() {
    releaseWorker();
    m_client.Close();
    m_nPhase.set(kIdle);
    m_nStatus.set(kNone);
}

void lua_ProtoRPC::releaseWorker() {
    // Giving up the handle does not count as the end of the thread. m_bWorkerRunning tells that,
    // and the destructor and kWaitingWorker wait for it.
    if (!m_pWorker) return;
    m_pWorker->release();
    m_pWorker = nullptr;
}

void lua_ProtoRPC::startWorker() {
    // With a new number, an end message still queued from an earlier worker no longer matches in
    // HandleWorkerEnded.
    m_uWorkerGeneration.fetch_add(1);
    // No worker runs now: the client's settings may change.
    m_client.SetConnect(m_strHost, m_nPort, false);
    // Raised before the start, so that nobody sees "not running" between start() and the first
    // line of run().
    m_bWorkerRunning.set(true);
    m_pWorker = new qelThread(this);
    m_pWorker->start();
    // A thread that is not alive may also have finished already, but then run() has set a status.
    // Only a dead thread with kNone never ran.
    if (!m_pWorker->isAlive() && m_nStatus.get() == kNone) {
        // No thread could be made: report it as a failed connect.
        m_bWorkerRunning.set(false);
        m_nStatus.set(kConnectFailed);
    }
}

void lua_ProtoRPC::schedule() {
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    // Removing the old entry first keeps repeated calls from adding up.
    scheduler->unscheduleSelector(schedule_selector(lua_ProtoRPC::rpcUpdate), this);
    scheduler->scheduleSelector(schedule_selector(lua_ProtoRPC::rpcUpdate), this, 0, false);
}

qelMessage* lua_ProtoRPC::head() const {
    // The pointer is borrowed: the call may be freed once it is removed from the queue.
    return m_pCallQueue->empty() ? nullptr : static_cast<qelMessage*>(m_pCallQueue->objectAtIndex(0));
}

// Without a callback table the script function gets (bridge, value); with one it gets (table,
// bridge, value). A missing table or function ends the call silently, with the stack restored.
template <class PushValue>
void lua_ProtoRPC::callConnectionCallback(const std::string& name, PushValue pushValue) {
    lua_State* L = m_pState;
    if (!L) return;
    const int top = lua_gettop(L);
    int args = 2;
    if (m_strCallbackTable.empty()) {
        lua_getglobal(L, name.c_str());
    } else {
        lua_getglobal(L, m_strCallbackTable.c_str());
        if (!lua_istable(L, -1)) {
            lua_settop(L, top);
            return;
        }
        protectedGetField(L, -1, name.c_str());
        // Turns table, function into function, table. The function then sits at top + 1 in both
        // forms, and the table is already in place as the first argument.
        lua_insert(L, -2);
        args = 3;
    }
    if (!lua_isfunction(L, top + 1)) {
        lua_settop(L, top);
        return;
    }
    pushMeToLua(L);
    pushValue(L);
    klua_callk(L, args, 0);
    lua_settop(L, top);
}

void lua_ProtoRPC::callConnected(bool connected) {
    callConnectionCallback(m_strConnectedName, [connected](lua_State* L) { lua_pushboolean(L, connected); });
}

void lua_ProtoRPC::callUnconnected(int code) {
    callConnectionCallback(m_strUnconnectedName, [code](lua_State* L) { lua_pushinteger(L, code); });
}

void lua_ProtoRPC::fillRequest(Message* request, const qelMessage* call) {
    const auto* r = request->GetReflection();
    // A module of 0 and a uid of -1 leave their fields unset, while a uid of 0 is written. Fields
    // that the request type lacks, or declares with another type, are skipped, because protobuf's
    // setters do not accept a mismatch.
    if (call->getModuleID() != 0)
        if (auto* f = singularField(request, "module", FieldDescriptor::CPPTYPE_INT32))
            r->SetInt32(request, f, call->getModuleID());
    if (call->getUID() != -1)
        if (auto* f = singularField(request, "uid", FieldDescriptor::CPPTYPE_INT64))
            r->SetInt64(request, f, call->getUID());
    const std::pair<const char*, const std::string*> texts[] = {
        {"funcName", &call->getFuncName()},
        {"objName", &call->getObjName()},
        {"sessionId", &call->getSessionID()},
        {"data", &call->getData()},
    };
    for (const auto& [name, value] : texts) {
        if (value->empty()) continue;
        if (auto* f = singularField(request, name, FieldDescriptor::CPPTYPE_STRING))
            r->SetString(request, f, *value);
    }
    // Written whatever its value, since the answer is matched to the call by this number.
    if (auto* f = singularField(request, "serialID", FieldDescriptor::CPPTYPE_UINT64))
        r->SetUInt64(request, f, call->getSerialID());
}

bool lua_ProtoRPC::isConnecting() {
    const int phase = m_nPhase.get();
    if (phase == kIdle) return false;
    // Still true after the worker has connected, until rpcUpdate has passed the news to the script
    // and set kReported. A failed connect ends in kIdle and so gives false.
    return phase != kRunning || m_nStatus.get() != kReported;
}

void lua_ProtoRPC::sendHeadCall() {
    qelMessage* call = head();
    if (!call || call->getWaitingRespone()) return;
    // Every call shares the request type of kGameMethod; only the response type follows the call's
    // own method.
    Message* request = m_descriptors.NewRequest(kGameMethod);
    Message* response = m_descriptors.NewResponse(call->getServiceMethod());
    if (!request || !response) {
        failUndeclaredCall(request, response);
        return;
    }
    call->setSendTime(nowMs());
    fillRequest(request, call);
    const std::string& method = call->getServiceMethod();
    // Only the part up to the first dot is cut: "a.b.c" is sent as "b.c", and a name without a dot
    // goes out unchanged.
    const std::size_t dot = method.find('.');
    const std::string wireName = dot == std::string::npos ? method : method.substr(dot + 1);
    // Only the worker dials: a call without an open connection fails here
    // instead of dialing a connection that nobody would read.
    std::string error = m_client.GetConn().IsValid() ? m_client.CallMethod(wireName, request, response)
                                                     : "Client: connection is not open";
    m_descriptors.DeleteMessage(request);
    // The response object is not kept, because the answer arrives through ProcessOneCall like any
    // other push.
    m_descriptors.DeleteMessage(response);
    // Set whether or not the send worked, so the same head is not sent twice.
    call->setWaitingRespone(true);
    if (error.empty()) return;
    engine::log("ProtoRPC send failed: %s", error.c_str());
    m_nPhase.set(kIdle);
    callUnconnected(kSendFailed);
}

// A call whose request or response type no imported file declares can
// never be sent: it fails alone, reported like a failed send, and leaves the
// queue; the connection and the calls behind it go on.
void lua_ProtoRPC::failUndeclaredCall(Message* request, Message* response) {
    engine::log("ProtoRPC: no imported file declares the types of %s; the call is dropped",
                head()->getServiceMethod().c_str());
    m_descriptors.DeleteMessage(request);
    m_descriptors.DeleteMessage(response);
    // Removed after the log line, which still needs the call, and before the callback, so that the
    // script finds the queue without it.
    m_pCallQueue->removeObjectAtIndex(0);
    callUnconnected(kSendFailed);
}

void lua_ProtoRPC::checkOvertime() {
    qelMessage* call = head();
    if (!call || !m_bWorkerRunning.get() || !call->getWaitingRespone()) return;
    // The difference is taken in double before it is narrowed: near 1.7e12 ms a float moves in
    // steps of 131072. A wait of exactly kCallTimeoutMs already counts as timed out.
    if (static_cast<float>(nowMs() - call->getSendTime()) < kCallTimeoutMs) return;
    engine::log("error: qelCheckOvertime");
    // The phase is changed before the script is told, so that a phase set from within the callback
    // is not overwritten.
    m_nPhase.set(kIdle);
    m_client.Close();
    releaseWorker();
    callUnconnected(kCallTimedOut);
}

void lua_ProtoRPC::rpcUpdate(float) {
    // A restart spreads over several steps: kClosing closes, kWaitingWorker waits for the flag,
    // kStarting starts the thread, a later step in kRunning reports kConnected, and the step after
    // that can send the first call.
    switch (m_nPhase.get()) {
    case kClosing:
        m_client.Close();
        releaseWorker();
        m_nPhase.set(kWaitingWorker);
        break;
    case kWaitingWorker:
        // The old worker may still be using m_client. Looking again at the next step avoids
        // blocking the main thread.
        if (m_bWorkerRunning.get()) break;
        m_nStatus.set(kNone);
        m_nPhase.set(kStarting);
        break;
    case kStarting:
        if (!m_pWorker) startWorker();
        m_nPhase.set(kRunning);
        break;
    case kRunning:
        switch (m_nStatus.get()) {
        case kConnected:
            // Set before the callback, so the connection is reported once.
            m_nStatus.set(kReported);
            callConnected(true);
            break;
        case kConnectFailed:
            m_nPhase.set(kIdle);
            callConnected(false);
            break;
        case kReported:
            sendHeadCall();
            // A failed send has just set kIdle, and the time-out check must not report a second
            // failure.
            if (m_nPhase.get() == kRunning) checkOvertime();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void lua_ProtoRPC::run() {
    m_bWorkerRunning.set(true);
    const unsigned generation = m_uWorkerGeneration.load();
    // An empty string means success here, as in the other calls that return an error text.
    if (m_client.Connect(kConnectTimeout).empty()) {
        m_nStatus.set(kConnected);
        google::protobuf::rpc::Conn& conn = m_client.GetConn();
        while (conn.IsValid()) {
            // An error does not end the loop by itself; the worker goes on reading for as long as
            // the connection is valid.
            const std::string error = ProcessOneCall();
            if (!error.empty())
                engine::log("conn:%0x, ProcessOneCall return error:%s",
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&conn)), error.c_str());
        }
        // After every push of this connection, in queue order.
        ZRNMessageManager::pushMessage(this, zrnMessageSelector(&lua_ProtoRPC::HandleWorkerEnded),
                                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(generation)));
    } else {
        m_nStatus.set(kConnectFailed);
    }
    m_client.Close();
    // This must be the worker's last use of the object: once the flag is down, the destructor may
    // finish or a new worker may start.
    m_bWorkerRunning.set(false);
}

std::string lua_ProtoRPC::ProcessOneCall() {
    google::protobuf::rpc::Conn& conn = m_client.GetConn();
    google::protobuf::rpc::wire::RequestHeader header;
    // A push is a header followed by a body. The paths that refuse a push still read its body, or
    // the next round would take that body for a header.
    std::string error = google::protobuf::rpc::wire::RecvRequestHeader(&conn, &header);
    if (!error.empty()) {
        // A header frame read whole but refused: its body follows.
        std::string body;
        if (conn.IsValid()) conn.RecvFrame(&body);
        return error;
    }
    if (header.method().empty()) {
        // With no message to fill, the body is read only to get past it.
        google::protobuf::rpc::wire::RecvRequestBody(&conn, &header, nullptr);
        return "ProcessOneCall:request method is empty";
    }
    // Lookups here are not reported as failed checks: those reach the
    // scripts, which belong to the main thread.
    const qelMethodInfo* info = m_descriptors.GetMethodInfo(header.method(), false);
    if (!info) {
        google::protobuf::rpc::wire::RecvRequestBody(&conn, &header, nullptr);
        return "ProcessOneCall: service not found: " + header.method();
    }
    Message* message = m_descriptors.GetMessageFromPool(info->input);
    error = google::protobuf::rpc::wire::RecvRequestBody(&conn, &header, message);
    if (!error.empty()) {
        google::protobuf::rpc::Logf("ProcessOneCall: RecvRequestBody fail: %s.\n", error.c_str());
        m_descriptors.DeleteMessage(message);
        return error;
    }
    // The main thread takes one push per step: a server that pushes faster
    // must not fill the memory.
    if (m_nQueuedPushes.load() >= kMaxQueuedPushes) {
        // fetch_add answers the old value, so only the first drop of a series is logged here;
        // HandleServerPush logs the total.
        if (m_nDroppedPushes.fetch_add(1) == 0)
            engine::log("ProtoRPC: %d pushes wait already; further pushes are dropped", kMaxQueuedPushes);
        m_descriptors.DeleteMessage(message);
        return {};
    }
    // Counted before the record is queued; otherwise the main thread could subtract first.
    m_nQueuedPushes.fetch_add(1);
    auto* record = new PushRecord{header.method(), message};
    ZRNMessageManager::pushMessage(this, zrnMessageSelector(&lua_ProtoRPC::HandleServerPush), record);
    return {};
}

void lua_ProtoRPC::HandleServerPush(void* data) {
    auto* record = static_cast<PushRecord*>(data);
    Message* message = record->message;
    delete record;
    // fetch_sub answers the count before the subtraction, so this is the moment a full queue gets
    // room again. After 3 drops, the first push taken logs 3 and resets the counter.
    if (m_nQueuedPushes.fetch_sub(1) == kMaxQueuedPushes && m_nDroppedPushes.load() > 0) {
        engine::log("ProtoRPC: %u pushes were dropped", m_nDroppedPushes.load());
        m_nDroppedPushes.store(0);
    }
    // Only a call that went out can be answered.
    const std::uint64_t serial = readUnsigned(*message, "serialID");
    for (unsigned i = 0; i < m_pCallQueue->count(); ++i) {
        auto* call = static_cast<qelMessage*>(m_pCallQueue->objectAtIndex(i));
        // A serial that matches no waiting call removes nothing, and the message still goes on to
        // the script.
        if (call->getWaitingRespone() && call->getSerialID() == serial) {
            m_pCallQueue->removeObjectAtIndex(i);
            break;
        }
    }
    lua_State* L = m_pState;
    // Such a message has done its work by clearing its call from the queue; the script does not
    // see it.
    if (readString(*message, "funcName") == "R" || !L) {
        m_descriptors.DeleteMessage(message);
        return;
    }
    const int top = lua_gettop(L);
    lua_getglobal(L, kPushFunction);
    if (lua_isfunction(L, -1)) {
        lua_protoMessage::push(L, message);
        klua_callk(L, 1, 0);
    } else {
        // Nobody takes the message: back to the pool.
        m_descriptors.DeleteMessage(message);
    }
    lua_settop(L, top);
}

void lua_ProtoRPC::HandleWorkerEnded(void* data) {
    const auto generation = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data));
    // A later StartRPC, a time-out or Close has already dealt with it.
    if (generation != m_uWorkerGeneration.load() || m_nPhase.get() != kRunning) return;
    qelMessage* call = head();
    // With no call waiting, the phase stays kRunning. The next sendHeadCall that finds a call then
    // sees the closed connection and reports the failure.
    if (!call || !call->getWaitingRespone()) return;
    m_nPhase.set(kIdle);
    releaseWorker();
    callUnconnected(kSendFailed);
}

void registerProtoRPC(lua_State* L) {
    Lunar<lua_ProtoRPC>::Register_noGc(L);
}
