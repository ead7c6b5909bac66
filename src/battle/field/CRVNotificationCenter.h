#pragma once

#include "engine/actions/CallFunc.h"
#include "engine/base/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CRVNotificationObserver;

// The battle's publish/subscribe service: observers register for a
// notification name and are called synchronously, in registration order,
// inside the poster's call. One per battle.
//
// Observers are kept by name, each name's in registration order, with an
// index by target; so registering, removing and posting cost what the
// name's own observers cost, however many the centre holds. A post calls
// the entries its name had when it began: entries added during the post
// wait for the next one, entries removed during it are still called (they
// stay alive until the outermost post ends).
class CRVNotificationCenter : public engine::Object {
public:
    static CRVNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();
    // The centre, or null when none was made since the last purge.
    static CRVNotificationCenter* existing();

    ~CRVNotificationCenter() override;

    // At most one entry per (target, name): a second registration is ignored.
    void addObserver(engine::Object* target, engine::SEL_CallFuncO callback, const char* name,
                     engine::Object* senderFilter);
    void removeObserver(engine::Object* target, const char* name);
    int removeAllObservers(engine::Object* target);
    void registerScriptObserver(engine::Object* target, int handler, const char* name);
    void unregisterScriptObserver(engine::Object* target, const char* name);
    void postNotification(const char* name, engine::Object* object);
    void postNotification(const char* name) { postNotification(name, nullptr); }
    int getObserverHandlerByName(const char* name);
    bool observerExisted(engine::Object* target, const char* name);

    unsigned observerCount() const { return m_nCount; }

private:
    // The entries of one name in registration order (by sequence number),
    // shared with the posts walking them: a change while a post walks the
    // list goes to a copy, and the last walker frees the old list.
    // What a post needs of an entry, kept side by side with the entries so
    // that a post walks one array.
    struct Delivery {
        engine::WeakRef<engine::Object> target;
        engine::SEL_CallFuncO callback;
        engine::Object* senderFilter;
    };
    struct ObserverList {
        std::vector<CRVNotificationObserver*> items; // retained by the centre
        std::vector<Delivery> deliveries;            // one per item
        unsigned walkers = 0;
        bool orphaned = false;
    };
    // The observers of one name, and the sequence number of each target's.
    struct NameEntries {
        NameEntries() : list(new ObserverList()) {}
        ~NameEntries();
        NameEntries(const NameEntries&) = delete;
        NameEntries& operator=(const NameEntries&) = delete;
        const std::vector<CRVNotificationObserver*>& ordered() const { return list->items; }
        void append(CRVNotificationObserver* entry);
        void eraseAt(std::size_t index);
        // The list to change: a copy when a post walks it.
        ObserverList& writable();

        std::string name;
        std::size_t hash = 0;
        ObserverList* list;
        std::unordered_map<const engine::Object*, std::uint64_t> byTarget;
        bool left = false; // every observer left: counted in m_nEmptyNames
    };

    CRVNotificationCenter();
    void append(engine::Object* target, engine::SEL_CallFuncO callback, const char* name,
                engine::Object* senderFilter, int handler);
    // The names share long prefixes ("Notification_AcceptingFight_..."):
    // the hash mixes the length with the first and the last eight bytes,
    // and a lookup compares the whole name.
    // The entries of a name, or null; entriesFor creates them.
    NameEntries* entriesOf(const char* name) const;
    NameEntries* entriesFor(const char* name);
    void insertIntoTable(NameEntries* entries);
    // Drops the names left without observers once they are many.
    void dropEmptyNames();
    // The live entry of target in entries, or null.
    CRVNotificationObserver* entryOf(NameEntries& entries, const engine::Object* target);
    void remove(NameEntries& entries, CRVNotificationObserver* entry);
    // Releases an entry, or keeps it until the outermost post ends.
    void discard(CRVNotificationObserver* entry);

    // Every name seen, and an open-addressing table over them (a power of
    // two in size, at most half full).
    std::vector<std::unique_ptr<NameEntries>> m_names;
    struct Slot {
        std::size_t hash = 0;
        NameEntries* entries = nullptr;
    };
    std::vector<Slot> m_table;
    // The names last looked up, by the address of the text they came as.
    struct RecentName {
        const char* text = nullptr;
        NameEntries* entries = nullptr;
    };
    static constexpr std::size_t kRecentNames = 8;
    mutable RecentName m_recent[kRecentNames];
    unsigned m_nEmptyNames = 0;
    unsigned m_nCount = 0;
    std::uint64_t m_nextSequence = 0;
    int m_nPostDepth = 0;
    bool m_bPurgedInPost = false;                      // purged by a callback: released when the post ends
    std::vector<CRVNotificationObserver*> m_discarded; // retained
};
