#pragma once

#include "engine/base/Array.h"
#include "engine/base/Object.h"
#include "src/binding/Lunar.h"
#include "src/core/thread/qelRunnable.h"
#include "src/core/thread/qelThread.h"
#include "src/core/thread/qelVariable.h"
#include "src/online/protorpc/Client.h"
#include "src/online/qelMessage.h"
#include "src/online/qelProtoDescriptorState.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// The script class "ProtoRPC": the game's channel to its server. It holds
// one RPC client, a queue of game calls sent one at a time, a worker thread
// that connects and reads the server's pushes, and a per-frame state
// machine that reports the connection to scripts.
//
// Threads: the worker only reads the connection, sets the connection
// status and its running flag, and takes pooled messages; it reaches the
// main thread only through the main-thread message queue. Everything else
// (the phase, the queue, every script call) is the main thread's.
class lua_ProtoRPC : public engine::Object, public qelRunnable {
public:
    static const char className[];
    static Lunar<lua_ProtoRPC>::RegType methods[];

    // Every game call travels as this method.
    static constexpr const char* kGameMethod = "kProtoBuf.GameService.GameAction";
    static constexpr const char* kPushFunction = "kProtoBuf_GameService_GameResponse";
    static constexpr double kCallTimeoutMs = 10000;
    static constexpr float kConnectTimeout = 20.0f;
    // Pushes read by the worker and not yet handled by the main thread;
    // further pushes are logged and dropped.
    static constexpr int kMaxQueuedPushes = 1024;
    // Codes of the unconnected callback.
    static constexpr int kSendFailed = 3001;
    static constexpr int kCallTimedOut = 3002;

    enum Phase { kIdle = 0, kClosing = 1, kWaitingWorker = 2, kStarting = 3, kRunning = 4 };
    enum Status { kNone = 0, kConnected = 5, kConnectFailed = 6, kReported = 7 };

    explicit lua_ProtoRPC(lua_State* L);
    ~lua_ProtoRPC() override;

    // The worker's pushes retain the object on its own thread: counting is
    // guarded.
    using engine::Object::release;
    using engine::Object::retain;
    void retain() override;
    void release() override;

    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);
    // The worker's body.
    void run() override;

    // Script methods.
    int SetID(lua_State* L);
    int GetID(lua_State* L);
    int SetProtoFileRootDir(lua_State* L);
    int ImportProtoFile(lua_State* L);
    int StartRPC(lua_State* L);
    int CheckConnection(lua_State* L);
    int Close(lua_State* L);
    int NewRequest(lua_State* L);
    int CallMethod(lua_State* L);
    int NewMessage(lua_State* L);
    int DeleteMessage(lua_State* L);
    int CleanStackMsg(lua_State* L);
    int SetRpcID(lua_State* L);
    int SetRpcSessionID(lua_State* L);

    // The per-frame update.
    void rpcUpdate(float dt);
    // The main state a bridge was made in is closing (the main state's
    // close listener): every bridge of that state closes its connection,
    // stops its update and drops its references into the state.
    static void closeBridgesOf(lua_State* closing);
    void forgetState();
    lua_State* getState() const { return m_pState; }
    // Main thread: one push handed over by the worker.
    void HandleServerPush(void* data);
    // Main thread: the worker of that generation has ended.
    void HandleWorkerEnded(void* data);
    // Worker thread: reads one push; answers an error text.
    std::string ProcessOneCall();

    qelProtoDescriptorState& descriptors() { return m_descriptors; }
    google::protobuf::rpc::Client& client() { return m_client; }
    int getPhase() const { return m_nPhase.get(); }
    int getStatus() { return m_nStatus.get(); }
    bool isWorkerRunning() { return m_bWorkerRunning.get(); }
    engine::Array* getCallQueue() const { return m_pCallQueue; }
    int getQueuedPushCount() const { return m_nQueuedPushes.load(); }
    unsigned getDroppedPushCount() const { return m_nDroppedPushes.load(); }

private:
    struct PushRecord;

    void closeAll();
    void startWorker();
    void releaseWorker();
    void sendHeadCall();
    void failUndeclaredCall(google::protobuf::Message* request, google::protobuf::Message* response);
    // StartRPC has begun a connection that is not reported yet.
    bool isConnecting();
    void checkOvertime();
    qelMessage* head() const;
    void fillRequest(google::protobuf::Message* request, const qelMessage* call);
    // Calls the connected callback with a boolean, the unconnected one with
    // a code.
    void callConnected(bool connected);
    void callUnconnected(int code);
    template <class PushValue> void callConnectionCallback(const std::string& name, PushValue pushValue);
    void schedule();

    std::string m_strID;
    std::string m_strConnectedName = "OnConnected";
    std::string m_strUnconnectedName = "OnUnconnected";
    std::string m_strCallbackTable;
    mutable qelVariable<int> m_nPhase{kIdle, false};
    qelVariable<int> m_nStatus{kNone, true};
    qelVariable<bool> m_bWorkerRunning{false, true};
    qelThread* m_pWorker = nullptr;
    std::atomic<unsigned> m_uWorkerGeneration{0};
    std::atomic<int> m_nQueuedPushes{0};
    std::atomic<unsigned> m_nDroppedPushes{0};
    google::protobuf::rpc::Client m_client;
    // The settings of the next dial; handed to the client only while no
    // worker runs.
    std::string m_strHost;
    int m_nPort = 0;
    int m_nTableRef = -1;
    std::uint64_t m_uSerialCounter = 0;
    engine::Array* m_pCallQueue = nullptr;
    bool m_bWaitReply = false;
    qelProtoDescriptorState m_descriptors;
    lua_State* m_pState = nullptr;
    // The main thread of m_pState's state (m_pState may be a coroutine).
    lua_State* m_pMainState = nullptr;
    std::mutex m_referenceMutex;
};

// Registers the script class "ProtoRPC" (scripts never collect it).
void registerProtoRPC(lua_State* L);
