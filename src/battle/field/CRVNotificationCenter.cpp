/*
 * Delivers named notifications to registered targets and stays consistent when callbacks add,
 * remove, post or purge. A name leads through a hash table to its entries, which hold the
 * observers in order of registration beside a parallel list of what a post needs. A post walks one
 * such list, and changes made during the walk go to a copy. Released observers and a purged centre
 * wait for the outermost post to end. Tables and caches hold plain pointers into m_names, which
 * owns the entries.
 */
#include "src/battle/field/CRVNotificationCenter.h"

#include "src/battle/field/CRVNotificationObserver.h"

#include <algorithm>
#include <cstring>

namespace {

CRVNotificationCenter* g_center = nullptr;

// Lets a binary search find an entry by its sequence number; it works because entries are appended
// with rising numbers and erasing keeps their order.
bool bySequence(const CRVNotificationObserver* entry, std::uint64_t sequence) {
    return entry->getSequence() < sequence;
}

constexpr std::size_t kFirstTableSize = 16;
// Empty names are dropped once there are more than this and they are
// half the names.
constexpr unsigned kEmptyNamesKept = 32;

// The names share long prefixes ("Notification_AcceptingFight_..."): the
// hash mixes the length with the first and the last eight bytes, and a
// lookup compares the whole name.
inline std::size_t hashOf(const char* name, std::size_t length) {
    // A name shorter than eight bytes fills head and tail with the same bytes and leaves the rest
    // zero, so nothing outside the name is read.
    const std::size_t part = std::min<std::size_t>(length, 8);
    std::uint64_t head = 0, tail = 0;
    std::memcpy(&head, name, part);
    std::memcpy(&tail, name + length - part, part);
    const std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ length) * 0xFF51AFD7ED558CCDull;
    // The table index is taken from the low bits, so the well-mixed high bits are folded down into
    // them.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// Whether the stored name is the length bytes at name, eight at a time.
inline bool sameName(const std::string& stored, const char* name, std::size_t length) {
    if (stored.size() != length) return false;
    const char* a = stored.data();
    if (length < 8) return std::memcmp(a, name, length) == 0;
    std::uint64_t x, y;
    // Stops before the final block, which is compared from the end and may overlap. For 12 bytes
    // the loop checks bytes 0 to 7 and the tail check bytes 4 to 11.
    for (std::size_t at = 0; at + 8 < length; at += 8) {
        std::memcpy(&x, a + at, 8);
        std::memcpy(&y, name + at, 8);
        if (x != y) return false;
    }
    std::memcpy(&x, a + length - 8, 8);
    std::memcpy(&y, name + length - 8, 8);
    return x == y;
}

} // namespace

CRVNotificationCenter::NameEntries::~NameEntries() {
    // A post may be inside this list when its name is dropped; the last walker then deletes it.
    if (list->walkers > 0)
        list->orphaned = true;
    else
        delete list;
}

// Copies the list on the first change during a walk, so the walker's array is neither moved nor
// shortened. Later changes in the same post go straight to the copy, which has no walkers until a
// nested post enters it.
CRVNotificationCenter::ObserverList& CRVNotificationCenter::NameEntries::writable() {
    if (list->walkers > 0) {
        auto* copy = new ObserverList();
        copy->items = list->items;
        copy->deliveries = list->deliveries;
        list->orphaned = true;
        list = copy;
    }
    return *list;
}

void CRVNotificationCenter::NameEntries::append(CRVNotificationObserver* entry) {
    ObserverList& changed = writable();
    changed.items.push_back(entry);
    // Both vectors must change together, since one index serves them both.
    changed.deliveries.push_back({engine::WeakRef<engine::Object>(entry->getTarget()), entry->getCallback(),
                                  entry->getSenderFilter()});
}

void CRVNotificationCenter::NameEntries::eraseAt(std::size_t index) {
    ObserverList& changed = writable();
    changed.items.erase(changed.items.begin() + static_cast<std::ptrdiff_t>(index));
    changed.deliveries.erase(changed.deliveries.begin() + static_cast<std::ptrdiff_t>(index));
}

CRVNotificationCenter::CRVNotificationCenter() = default;

CRVNotificationCenter::~CRVNotificationCenter() {
    for (auto& entries : m_names)
        for (CRVNotificationObserver* entry : entries->ordered())
            entry->release();
    for (CRVNotificationObserver* entry : m_discarded)
        entry->release();
}

CRVNotificationCenter* CRVNotificationCenter::sharedNotificationCenter() {
    if (!g_center) g_center = new CRVNotificationCenter();
    return g_center;
}

CRVNotificationCenter* CRVNotificationCenter::existing() {
    return g_center;
}

void CRVNotificationCenter::purgeNotificationCenter() {
    if (!g_center) return;
    CRVNotificationCenter* center = g_center;
    g_center = nullptr;
    // A callback purging the centre: the post in progress still walks it.
    if (center->m_nPostDepth > 0)
        center->m_bPurgedInPost = true;
    else
        center->release();
}

// --- the names ---

CRVNotificationCenter::NameEntries* CRVNotificationCenter::entriesOf(const char* name) const {
    if (!name || m_table.empty()) return nullptr;
    // Posters name their notifications with the same text each time: a
    // name met at the same address before is checked byte by byte, without
    // hashing it again.
    RecentName& recent = m_recent[(reinterpret_cast<std::uintptr_t>(name) >> 3) % kRecentNames];
    if (recent.text == name) {
        const std::string& known = recent.entries->name;
        if (name[known.size()] == '\0' && sameName(known, name, known.size())) return recent.entries;
    }
    const std::size_t length = std::strlen(name);
    const std::size_t hash = hashOf(name, length);
    const std::size_t mask = m_table.size() - 1;
    // Probes onwards from the home slot until the name or a free slot turns up. The table is kept
    // at most half full, so a free slot exists and the loop ends.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_table[i];
        if (!slot.entries) return nullptr;
        if (slot.hash == hash && sameName(slot.entries->name, name, length)) {
            recent = {name, slot.entries};
            return slot.entries;
        }
    }
}

void CRVNotificationCenter::insertIntoTable(NameEntries* entries) {
    const std::size_t mask = m_table.size() - 1;
    std::size_t i = entries->hash & mask;
    while (m_table[i].entries)
        i = (i + 1) & mask;
    m_table[i] = {entries->hash, entries};
}

CRVNotificationCenter::NameEntries* CRVNotificationCenter::entriesFor(const char* name) {
    if (NameEntries* found = entriesOf(name)) return found;
    auto entries = std::make_unique<NameEntries>();
    entries->name = name;
    entries->hash = hashOf(name, entries->name.size());
    m_names.push_back(std::move(entries));
    // The first name makes a table of 16; the ninth, with 18 > 16, doubles it to 32. Sizes stay
    // powers of two, as the mask requires.
    if (m_names.size() * 2 > m_table.size()) {
        m_table.assign(std::max(kFirstTableSize, m_table.size() * 2), Slot{});
        // The mask has changed and the slots are blank, so all names go in again, the new one
        // included.
        for (auto& known : m_names)
            insertIntoTable(known.get());
    } else {
        insertIntoTable(m_names.back().get());
    }
    return m_names.back().get();
}

void CRVNotificationCenter::dropEmptyNames() {
    // With 33 empty names out of 60 the sweep runs, as 66 > 60; with 33 out of 66 it does not.
    if (m_nEmptyNames <= kEmptyNamesKept || m_nEmptyNames * 2 <= m_names.size()) return;
    m_names.erase(std::remove_if(m_names.begin(), m_names.end(),
                                 [](const std::unique_ptr<NameEntries>& e) { return e->ordered().empty(); }),
                  m_names.end());
    m_nEmptyNames = 0;
    // The cache and the table point at entries just destroyed, so both are wiped. Probing also
    // stops at a free slot, so single slots could not simply be blanked.
    std::fill(std::begin(m_recent), std::end(m_recent), RecentName{});
    std::fill(m_table.begin(), m_table.end(), Slot{});
    for (auto& known : m_names)
        insertIntoTable(known.get());
}

// --- the entries ---

CRVNotificationObserver* CRVNotificationCenter::entryOf(NameEntries& entries, const engine::Object* target) {
    if (!target) return nullptr;
    auto indexed = entries.byTarget.find(target);
    if (indexed == entries.byTarget.end()) return nullptr;
    // The index stores a sequence number, not a pointer, so an outdated one finds no matching
    // entry instead of a released observer.
    auto at =
        std::lower_bound(entries.ordered().begin(), entries.ordered().end(), indexed->second, bySequence);
    // An entry whose target died stands for nobody, even if a new object
    // now lives at the same address.
    return at != entries.ordered().end() && (*at)->getTarget() == target ? *at : nullptr;
}

void CRVNotificationCenter::remove(NameEntries& entries, CRVNotificationObserver* entry) {
    const auto& ordered = entries.ordered();
    auto at = std::lower_bound(ordered.begin(), ordered.end(), entry->getSequence(), bySequence);
    if (at == ordered.end() || *at != entry) return;
    // Passes a position, not an iterator, because the erase may happen in a fresh copy of the
    // list.
    entries.eraseAt(static_cast<std::size_t>(at - ordered.begin()));
    auto indexed = entries.byTarget.find(entry->getTarget());
    // A newer observer at the same address may have taken over this key, and its index must
    // survive.
    if (indexed != entries.byTarget.end() && indexed->second == entry->getSequence())
        entries.byTarget.erase(indexed);
    --m_nCount;
    if (entries.ordered().empty()) {
        entries.byTarget.clear();
        // Marks the name as counted among the empty ones, so that append() takes the count back
        // when an observer returns.
        entries.left = true;
        ++m_nEmptyNames;
    }
    // Comes last, since the entry may be destroyed here and its target and number are read above.
    discard(entry);
}

void CRVNotificationCenter::discard(CRVNotificationObserver* entry) {
    if (m_nPostDepth > 0)
        m_discarded.push_back(entry);
    else
        entry->release();
}

void CRVNotificationCenter::append(engine::Object* target, engine::SEL_CallFuncO callback, const char* name,
                                   engine::Object* senderFilter, int handler) {
    if (!name) return;
    NameEntries& entries = *entriesFor(name);
    // A target holds one entry per name; registering again changes nothing, even with another
    // callback or filter.
    if (entryOf(entries, target)) return;
    if (entries.left) {
        entries.left = false;
        --m_nEmptyNames;
    }
    auto* entry = new CRVNotificationObserver(target, callback, name, senderFilter, handler);
    entry->setSequence(m_nextSequence++);
    entries.append(entry);
    // A dead target's entry at the same address loses its place in the index.
    if (target) entries.byTarget[target] = entry->getSequence();
    ++m_nCount;
}

void CRVNotificationCenter::addObserver(engine::Object* target, engine::SEL_CallFuncO callback,
                                        const char* name, engine::Object* senderFilter) {
    append(target, callback, name, senderFilter, 0);
}

void CRVNotificationCenter::registerScriptObserver(engine::Object* target, int handler, const char* name) {
    // Without a callback the entry is passed over by postNotification(); its handler is read
    // through getObserverHandlerByName().
    append(target, nullptr, name, nullptr, handler);
}

void CRVNotificationCenter::removeObserver(engine::Object* target, const char* name) {
    NameEntries* entries = entriesOf(name);
    if (!entries) return;
    if (CRVNotificationObserver* entry = entryOf(*entries, target)) remove(*entries, entry);
    // Runs after the removal, because it may destroy the entries just used.
    dropEmptyNames();
}

void CRVNotificationCenter::unregisterScriptObserver(engine::Object* target, const char* name) {
    removeObserver(target, name);
}

int CRVNotificationCenter::removeAllObservers(engine::Object* target) {
    if (!target) return 0;
    // Gathered first and removed afterwards. The name pointers stay valid until dropEmptyNames(),
    // which therefore waits for the loop to end.
    std::vector<std::pair<NameEntries*, CRVNotificationObserver*>> matching;
    for (auto& entries : m_names) {
        if (CRVNotificationObserver* entry = entryOf(*entries, target))
            matching.emplace_back(entries.get(), entry);
    }
    for (auto& [entries, entry] : matching)
        remove(*entries, entry);
    dropEmptyNames();
    return static_cast<int>(matching.size());
}

// --- posting ---

void CRVNotificationCenter::postNotification(const char* name, engine::Object* object) {
    NameEntries* entries = entriesOf(name);
    if (!entries) return;
    ++m_nPostDepth;
    // The post walks the list as it is now: entries added meanwhile go to a
    // copy, and removed entries wait in m_discarded until the post ends.
    ObserverList* list = entries->list;
    ++list->walkers;
    const Delivery* deliveries = list->deliveries.data();
    const std::size_t count = list->deliveries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The sender filter lets through its own object and null posts,
        // for which the callback gets the filter.
        const Delivery& d = deliveries[i];
        if (object && d.senderFilter && object != d.senderFilter) continue;
        // Looked up at each step, so a target that died in an earlier callback is skipped. One
        // merely removed during this post is still called while it lives.
        engine::Object* target = d.target.get();
        if (target && d.callback) (target->*d.callback)(object ? object : d.senderFilter);
    }
    // Nested posts of one name can share a list, so the last to leave deletes it if it was
    // replaced or its name dropped.
    if (--list->walkers == 0 && list->orphaned) delete list;
    if (--m_nPostDepth > 0) return;
    if (!m_discarded.empty()) {
        std::vector<CRVNotificationObserver*> discarded;
        // Emptied before the releases, so that a release leading back into the centre cannot
        // disturb the vector being walked.
        discarded.swap(m_discarded);
        for (CRVNotificationObserver* entry : discarded)
            entry->release();
    }
    // Must be the last step, as it may destroy this centre.
    if (m_bPurgedInPost) release();
}

int CRVNotificationCenter::getObserverHandlerByName(const char* name) {
    if (!name || !*name) return -1;
    NameEntries* entries = entriesOf(name);
    // The oldest observer answers for the name: 0 if it was added with a native callback, -1 if
    // there is none.
    return entries && !entries->ordered().empty() ? entries->ordered().front()->getScriptHandler() : -1;
}

bool CRVNotificationCenter::observerExisted(engine::Object* target, const char* name) {
    NameEntries* entries = entriesOf(name);
    return entries && entryOf(*entries, target) != nullptr;
}
