/*
 * Drives two studio systems, one for music and one for effects, which exist only after
 * initMasterFile; until then event lookups answer null and update does nothing. Music takes two
 * steps: an instance is prepared under its path, then started, and m_pCurrentMusic borrows that
 * prepared instance. Each effect play creates a new instance, noted with its id in
 * m_playingEffects for the finished callback to release. That callback runs on the studio's thread
 * and reaches the player through the shared atomic pointer, so the effects map and the id counter
 * are touched only under m_effectsMutex; the other members have no lock.
 */
#include "src/core/audio/CRVFMODStudio.h"

#include "src/core/audio/CRVAudioFiles.h"
#include "src/core/audio/CRVBankResourceManager.h"

#include "engine/base/Log.h"
#include "platform/studio/Bank.h"
#include "platform/studio/EventDescription.h"
#include "platform/studio/EventInstance.h"
#include "platform/studio/System.h"

#include <atomic>

namespace {

constexpr const char* kAssetScheme = "file:///android_asset/";
// The callback of the shared player is serviced from the studio's thread.
std::atomic<CRVFMODStudio*> g_pShared{nullptr};

// Logs and goes on. The result is not passed back, so code after a failed call has to test the
// pointers it received.
void check(studio::Result result) {
    if (result != studio::OK) engine::log("Fmod Studio Error : %d", static_cast<int>(result));
}

float clampVolume(float volume) {
    // The negated comparison also catches NaN, which is not greater than 0. So -0.5 and NaN give
    // 0, 0.4 stays and 1.5 becomes 1.
    if (!(volume > 0.0f)) return 0.0f;
    return volume >= 1.0f ? 1.0f : volume;
}

// Bank paths of the asset scheme are package names for the studio.
bool readStudioAsset(const std::string& path, std::string& bytes) {
    const std::string scheme = kAssetScheme;
    // The scheme followed by a.bank is read as a.bank; a path without the scheme, or shorter than
    // it, is read unchanged.
    const bool asset = path.compare(0, scheme.size(), scheme) == 0;
    return CRVAudioFiles::read(asset ? path.substr(scheme.size()) : path, bytes);
}

} // namespace

int CRVFMODStudio::s_nMaxChannels = 32;

CRVFMODStudio* CRVFMODStudio::share() {
    if (!g_pShared.load()) g_pShared.store(new CRVFMODStudio());
    return g_pShared.load();
}

void CRVFMODStudio::purge() {
    // The pointer is taken out before the release, so a callback that loads it from here on finds
    // null and leaves the dying player alone.
    CRVFMODStudio* player = g_pShared.exchange(nullptr);
    if (player) player->release();
}

void CRVFMODStudio::setMaxChannels(int channels) {
    // Read only in createSystem, so running systems keep their channel count until the next
    // initMasterFile.
    s_nMaxChannels = channels;
}

CRVFMODStudio::~CRVFMODStudio() {
    // Has to come before clear, which releases the system these instances belong to and empties
    // the map without releasing them.
    for (auto& entry : m_preparedMusic)
        if (entry.second) check(entry.second->release());
    clear();
    CRVFMODStudio* self = this;
    // Empties the shared pointer only if it still names this object; destroying another player
    // leaves the shared one in place. The local copy is needed because the exchange writes to its
    // first argument.
    g_pShared.compare_exchange_strong(self, nullptr);
}

studio::Result SoundCallback(studio::CallbackType type, studio::EventInstance* event, void* parameters) {
    if (CRVFMODStudio* player = g_pShared.load()) player->helpSoundCallback(type, event, parameters);
    return studio::OK;
}

studio::Result CRVFMODStudio::helpSoundCallback(studio::CallbackType type, studio::EventInstance* event,
                                                void*) {
    if (type != studio::kCallbackFinished) return studio::OK;
    std::lock_guard<std::mutex> lock(m_effectsMutex);
    auto it = m_playingEffects.find(event);
    // An instance the map does not hold is not released here. For a known one, release and erase
    // happen under one lock, so pauseEffect and the like cannot pick up a released instance.
    if (it == m_playingEffects.end()) return studio::OK;
    check(event->release());
    m_playingEffects.erase(it);
    return studio::OK;
}

// --- systems and banks ---

studio::System* CRVFMODStudio::createSystem() {
    studio::System* system = nullptr;
    check(studio::System::create(&system, studio::kHeaderVersion));
    // A failed initialize is logged and the system is still returned; only a failed create gives
    // null.
    if (system) check(system->initialize(s_nMaxChannels, 0, 0, nullptr));
    return system;
}

bool CRVFMODStudio::initMasterFile(const char* masterBank, const char* stringsBank) {
    // Drops the old state as well as the systems: both volumes return to 1.0 and effect ids start
    // over, so a caller that wants its own volumes sets them again afterwards.
    clear();
    // Set before any bank loads, because loadBank prefixes each path with the scheme that this
    // reader strips.
    studio::setAssetReader(readStudioAsset);
    m_pMusicSystem = createSystem();
    m_pEffectSystem = createSystem();
    m_strMasterBank = masterBank ? masterBank : "";
    m_strStringsBank = stringsBank ? stringsBank : "";
    loadEffectResource(m_strMasterBank.c_str());
    loadEffectResource(m_strStringsBank.c_str());
    loadBackgroundResource(m_strMasterBank.c_str());
    loadBackgroundResource(m_strStringsBank.c_str());
    // Runs last, when both systems exist and the master banks have been requested. The answer
    // below is true even if a bank failed to load.
    if (CRVBankResourceManager* banks = CRVBankResourceManager::existing()) banks->reloadCountedBanks(this);
    return true;
}

void CRVFMODStudio::loadBank(studio::System* system, const char* bank) {
    if (!bank) return;
    const std::string path = std::string(kAssetScheme) + bank;
    studio::Bank* handle = nullptr;
    // The limit counts the scheme too: its 22 bytes leave 233 for the bank name, since 22 + 233 =
    // 255 still passes and one more byte is refused.
    if (path.size() > kMaxBankPath) {
        engine::log("Fmod Studio bank path too long: %s", bank);
    } else if (system) {
        // The string is kept until clear, so it outlives this call and is dropped only after the
        // systems are released.
        m_bankPaths.push_back(path);
        check(system->loadBankFile(m_bankPaths.back().c_str(), 0, &handle));
        if (handle) handle->loadSampleData();
    }
    // A refused or failed bank is entered too, with a null handle, which is why the unload methods
    // test the handle first.
    m_loadedBanks[bank] = handle;
}

void CRVFMODStudio::loadEffectResource(const char* bank) {
    loadBank(m_pEffectSystem, bank);
}
void CRVFMODStudio::loadBackgroundResource(const char* bank) {
    loadBank(m_pMusicSystem, bank);
}

void CRVFMODStudio::unloadResource(const char* bank) {
    if (!bank) return;
    auto it = m_loadedBanks.find(bank);
    if (it == m_loadedBanks.end()) return;
    if (it->second) it->second->unload();
    m_loadedBanks.erase(it);
}

void CRVFMODStudio::unloadAllResource() {
    for (auto& entry : m_loadedBanks)
        if (entry.second) entry.second->unload();
    m_loadedBanks.clear();
}

void CRVFMODStudio::update(float) {
    if (m_pMusicSystem) check(m_pMusicSystem->update());
    if (m_pEffectSystem) check(m_pEffectSystem->update());
}

void CRVFMODStudio::clear() {
    // Releasing a system waits for its thread; its callbacks take the
    // effects lock, so the lock is not held here.
    for (studio::System** system : {&m_pMusicSystem, &m_pEffectSystem}) {
        if (!*system) continue;
        (*system)->unloadAll();
        (*system)->release();
        *system = nullptr;
    }
    // These pointers came from the music system released above, so they are forgotten here, not
    // released again.
    m_preparedMusic.clear();
    m_fMusicVolume = 1.0f;
    m_fEffectVolume = 1.0f;
    m_pCurrentMusic = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_effectsMutex);
        m_uLastEffectId = 0;
        m_playingEffects.clear();
    }
    m_strMasterBank.clear();
    m_strStringsBank.clear();
    m_loadedBanks.clear();
    m_bankPaths.clear();
}

// --- events ---

studio::EventInstance* CRVFMODStudio::createEventInstance(studio::System* system, const char* path) {
    if (!system || !path) return nullptr;
    studio::Guid id{};
    // Goes from path to id to description to instance. A failed step is only logged; callers see
    // it as a null instance.
    check(system->lookupID(path, &id));
    studio::EventDescription* description = nullptr;
    check(system->getEventByID(&id, &description));
    if (!description) return nullptr;
    studio::EventInstance* instance = nullptr;
    check(description->createInstance(&instance));
    return instance;
}

// --- music ---

void CRVFMODStudio::loadBackgroundMusic(const char* path) {
    // A path is prepared once. A failed attempt is stored as null and also counts as prepared, so
    // it is tried again only after an unload.
    if (!path || m_preparedMusic.count(path)) return;
    m_preparedMusic[path] = createEventInstance(m_pMusicSystem, path);
}

void CRVFMODStudio::playBackgroundMusic(const char* path, bool) {
    // The old music stops before the new path is looked at, so a null or unprepared path ends in
    // silence. Nothing is prepared here: loadBackgroundMusic must have run for the path.
    stopBackgroundMusic(false);
    if (!path) return;
    auto it = m_preparedMusic.find(path);
    if (it == m_preparedMusic.end() || !it->second) return;
    m_pCurrentMusic = it->second;
    m_pCurrentMusic->setVolume(m_fMusicVolume);
    check(m_pCurrentMusic->start());
}

void CRVFMODStudio::stopBackgroundMusic(bool) {
    if (!m_pCurrentMusic) return;
    check(m_pCurrentMusic->stop(studio::STOP_IMMEDIATE));
    m_pCurrentMusic = nullptr;
}

void CRVFMODStudio::pauseBackgroundMusic() {
    if (!m_pCurrentMusic) return;
    check(m_pCurrentMusic->setPaused(true));
    // An extra update passes the pause on at once instead of waiting for the next regular one.
    update(0);
}

void CRVFMODStudio::resumeBackgroundMusic() {
    if (!m_pCurrentMusic) return;
    check(m_pCurrentMusic->setPaused(false));
    update(0);
}

void CRVFMODStudio::rewindBackgroundMusic() {
    if (!m_pCurrentMusic) return;
    // The same instance is stopped and started again, so it stays the current music and keeps its
    // volume.
    m_pCurrentMusic->stop(studio::STOP_IMMEDIATE);
    m_pCurrentMusic->start();
}

void CRVFMODStudio::unloadBackgroundMusic(const char* path) {
    if (!path) return;
    auto it = m_preparedMusic.find(path);
    if (it == m_preparedMusic.end()) return;
    // The current music must be stopped before its instance is released, or m_pCurrentMusic would
    // be left pointing at it.
    if (it->second && it->second == m_pCurrentMusic) stopBackgroundMusic(false);
    if (it->second) it->second->release();
    m_preparedMusic.erase(it);
}

void CRVFMODStudio::unloadAllBackgroundMusic() {
    stopBackgroundMusic(false);
    for (auto& entry : m_preparedMusic)
        if (entry.second) entry.second->release();
    m_preparedMusic.clear();
}

bool CRVFMODStudio::willPlayBackgroundMusic() {
    return false;
}
bool CRVFMODStudio::isBackgroundMusicPlaying() {
    return false;
}
float CRVFMODStudio::getBackgroundMusicVolume() {
    return m_fMusicVolume;
}

void CRVFMODStudio::setBackgroundMusicVolume(float volume) {
    m_fMusicVolume = clampVolume(volume);
    // Running music follows at once; otherwise the stored value is applied at the next
    // playBackgroundMusic.
    if (m_pCurrentMusic) check(m_pCurrentMusic->setVolume(m_fMusicVolume));
}

// --- effects ---

std::uint32_t CRVFMODStudio::playEffect(const char* path, bool) {
    studio::EventInstance* instance = createEventInstance(m_pEffectSystem, path);
    if (!instance) return kNoEffect;
    // The volume is fixed at the start of each effect: a later setEffectsVolume changes only
    // effects started after it.
    instance->setVolume(m_fEffectVolume);
    check(instance->setCallback(SoundCallback, studio::kCallbackFinished));
    check(instance->start());
    std::lock_guard<std::mutex> lock(m_effectsMutex);
    // Incremented before use, so the first id is 1.
    const std::uint32_t id = ++m_uLastEffectId;
    m_playingEffects[instance] = id;
    return id;
}

studio::EventInstance* CRVFMODStudio::findEffect(std::uint32_t id) {
    if (id == kNoEffect) return nullptr;
    // The map is keyed by instance for the callback's sake, so finding an id means walking through
    // it.
    for (const auto& entry : m_playingEffects)
        if (entry.second == id) return entry.first;
    return nullptr;
}

void CRVFMODStudio::pauseEffect(std::uint32_t id) {
    std::lock_guard<std::mutex> lock(m_effectsMutex);
    if (studio::EventInstance* instance = findEffect(id)) instance->setPaused(true);
}

void CRVFMODStudio::resumeEffect(std::uint32_t id) {
    {
        // The inner scope gives the lock back before update, so a finished callback waiting for
        // the same mutex is not held up by it.
        std::lock_guard<std::mutex> lock(m_effectsMutex);
        if (studio::EventInstance* instance = findEffect(id)) instance->setPaused(false);
    }
    update(0);
}

void CRVFMODStudio::stopEffect(std::uint32_t id) {
    std::lock_guard<std::mutex> lock(m_effectsMutex);
    // The entry stays in the map after the stop; removal is left to helpSoundCallback or clear,
    // and until then the effect is still counted.
    if (studio::EventInstance* instance = findEffect(id)) instance->stop(studio::STOP_IMMEDIATE);
}

void CRVFMODStudio::pauseAllEffects() {
    {
        std::lock_guard<std::mutex> lock(m_effectsMutex);
        for (const auto& entry : m_playingEffects)
            entry.first->setPaused(true);
    }
    update(0);
}

void CRVFMODStudio::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(m_effectsMutex);
    for (const auto& entry : m_playingEffects)
        entry.first->setPaused(false);
}

void CRVFMODStudio::stopAllEffects() {
    std::lock_guard<std::mutex> lock(m_effectsMutex);
    for (const auto& entry : m_playingEffects)
        entry.first->stop(studio::STOP_IMMEDIATE);
}

float CRVFMODStudio::getEffectsVolume() {
    return m_fEffectVolume;
}
void CRVFMODStudio::setEffectsVolume(float volume) {
    m_fEffectVolume = clampVolume(volume);
}

std::size_t CRVFMODStudio::getPlayingEffectCount() {
    std::lock_guard<std::mutex> lock(m_effectsMutex);
    return m_playingEffects.size();
}
