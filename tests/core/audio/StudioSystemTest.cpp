/*
 * Checks the studio's system, bank and instance handles through the result codes and playback
 * states they report, and the bank text parser on its own. A typical test loads a bank, plays an
 * event with a recording callback, moves the clock, flushes and then reads the state. The flush
 * matters because starts, pauses, stops and the passing of time show up in the state once the
 * studio has processed them. Callbacks arrive on another thread, so they are gathered in globals
 * behind a mutex.
 */
#include "StudioFixture.h"

#include "platform/studio/BankFile.h"

#include <mutex>
#include <thread>
#include <vector>

namespace {

// One callback as it arrived. The thread id lets a test prove that the call did not come from its
// own thread.
struct Fired {
    studio::CallbackType type;
    studio::EventInstance* instance;
    std::thread::id thread;
};

std::mutex g_firedMutex;
std::vector<Fired> g_fired;
// Set before an instance is played; SetUp turns it off again so that the choice does not leak into
// the next test.
bool g_releaseInCallback = false;

// Runs on the studio's thread, hence the lock. The call is recorded before the optional release,
// so the record does not depend on what the release does to the instance.
studio::Result recordCallback(studio::CallbackType type, studio::EventInstance* instance, void*) {
    std::lock_guard<std::mutex> lock(g_firedMutex);
    g_fired.push_back({type, instance, std::this_thread::get_id()});
    if (g_releaseInCallback) instance->release();
    return studio::OK;
}

// Returns a copy, so a test can look through the calls without holding the lock.
std::vector<Fired> fired() {
    std::lock_guard<std::mutex> lock(g_firedMutex);
    return g_fired;
}

class StudioSystemTest : public StudioFixture {
protected:
    void SetUp() override {
        StudioFixture::SetUp();
        // This comes before the system is created, so none of this test's callbacks can be running
        // yet.
        g_fired.clear();
        g_releaseInCallback = false;
        writeFile("banks/Master.bank", kMasterBank);
        writeFile("banks/Master.strings.bank", kStringsBank);
        writeFile("banks/Battle.bank", kBattleBank);
        ASSERT_EQ(studio::System::create(&m_system), studio::OK);
        ASSERT_EQ(m_system->initialize(32, 0, 0, nullptr), studio::OK);
    }
    void TearDown() override {
        // The system goes before the base class takes away its clock and folder. The pointer is
        // null when creation failed or when a test has released the system itself.
        if (m_system) m_system->release();
        StudioFixture::TearDown();
    }

    // Uses EXPECT because a failed ASSERT returns without a value, which a function returning a
    // pointer cannot do. A failed load therefore shows up as a test failure and a null bank.
    studio::Bank* load(const std::string& name) {
        studio::Bank* bank = nullptr;
        EXPECT_EQ(m_system->loadBankFile(asset(name).c_str(), 0, &bank), studio::OK);
        return bank;
    }
    // A started instance of a path, with the recording callback.
    studio::EventInstance* play(const char* path) {
        // The path gives an id, the id a description and the description an instance, so the bank
        // holding the event must be loaded first. The callback is set before the start so that
        // even a zero-length event is recorded. On return the start is merely queued: the instance
        // reports STARTING until the next flush.
        studio::Guid id;
        studio::EventDescription* description = nullptr;
        studio::EventInstance* instance = nullptr;
        EXPECT_EQ(m_system->lookupID(path, &id), studio::OK);
        EXPECT_EQ(m_system->getEventByID(&id, &description), studio::OK);
        EXPECT_EQ(description->createInstance(&instance), studio::OK);
        EXPECT_EQ(instance->setCallback(recordCallback, studio::kCallbackFinished), studio::OK);
        EXPECT_EQ(instance->start(), studio::OK);
        return instance;
    }
    // Meant for live handles, since another result than OK fails the test. Tests that expect a
    // dead handle call getPlaybackState themselves.
    studio::PlaybackState state(studio::EventInstance* instance) {
        studio::PlaybackState s = studio::PLAYBACK_STOPPED;
        EXPECT_EQ(instance->getPlaybackState(&s), studio::OK);
        return s;
    }
    // Brings the studio up to date with the queued commands and the current clock, which makes the
    // next state check independent of thread timing. A failed ASSERT leaves this helper, not the
    // test that called it.
    void flush() { ASSERT_EQ(m_system->flushCommands(), studio::OK); }

    studio::System* m_system = nullptr;
};

TEST(StudioCreate, RefusesAnotherHeaderVersionAndUninitialisedUse) {
    // The non-null start value proves that a refused create writes null to the pointer.
    studio::System* system = reinterpret_cast<studio::System*>(1);
    EXPECT_EQ(studio::System::create(&system, 0x00010400), studio::ERR_HEADER_MISMATCH);
    EXPECT_EQ(system, nullptr);
    ASSERT_EQ(studio::System::create(&system), studio::OK);
    studio::Bank* bank = nullptr;
    EXPECT_EQ(system->loadBankFile("any.bank", 0, &bank), studio::ERR_NOT_INITIALIZED);
    EXPECT_EQ(system->update(), studio::ERR_NOT_INITIALIZED);
    // The refused initialize leaves the system uninitialised but still releasable. After the
    // release its handle answers with an error code.
    EXPECT_EQ(system->initialize(0, 0, 0, nullptr), studio::ERR_INVALID_PARAM);
    EXPECT_EQ(system->release(), studio::OK);
    EXPECT_EQ(system->update(), studio::ERR_INVALID_HANDLE);
}

TEST(StudioBankFile, ParsesEventsAndStrings) {
    studio::BankFile file;
    // Mixes CRLF and LF line ends, a comment line and a blank line. The title contains a space, so
    // the path has to run to the end of the line. The first id is written with capitals and is
    // expected back in lower case.
    ASSERT_TRUE(file.parse("# demo\r\nstudio-bank 1\r\n\r\n"
                           "event {0C6A1B2E-0001-4000-8000-00000000000a} 180 loop event:/Music/Long Title\r\n"
                           "string {0c6a1b2e-0001-4000-8000-00000000000b} event:/UI/Other\n"));
    ASSERT_EQ(file.events.size(), 1u);
    EXPECT_EQ(file.events[0].path, "event:/Music/Long Title");
    EXPECT_EQ(file.events[0].lengthMs, 180);
    EXPECT_TRUE(file.events[0].loop);
    EXPECT_EQ(studio::formatGuid(file.events[0].id), "{0c6a1b2e-0001-4000-8000-00000000000a}");
    ASSERT_EQ(file.strings.size(), 1u);
    EXPECT_EQ(file.strings[0].path, "event:/UI/Other");
}

TEST(StudioBankFile, RefusesMalformedFiles) {
    // In order: no text, another format number, an entry without the header, an id one digit
    // short, a negative length, a length with a trailing letter, an unknown play mode, a missing
    // path, a digit that is not hexadecimal, an unknown keyword and a repeated header.
    const char* const kBad[] = {
        "",
        "studio-bank 2\n",
        "event {00000000-0000-0000-0000-000000000001} 1 once event:/A\n",
        "studio-bank 1\nevent {00000000-0000-0000-0000-00000000001} 1 once event:/A\n",
        "studio-bank 1\nevent {00000000-0000-0000-0000-000000000001} -1 once event:/A\n",
        "studio-bank 1\nevent {00000000-0000-0000-0000-000000000001} 1x once event:/A\n",
        "studio-bank 1\nevent {00000000-0000-0000-0000-000000000001} 1 twice event:/A\n",
        "studio-bank 1\nevent {00000000-0000-0000-0000-000000000001} 1 once\n",
        "studio-bank 1\nstring {00000000-0000-0000-0000-00000000000g} event:/A\n",
        "studio-bank 1\nsound {00000000-0000-0000-0000-000000000001} event:/A\n",
        "studio-bank 1\nstudio-bank 1\n",
    };
    for (const char* text : kBad) {
        studio::BankFile file;
        EXPECT_FALSE(file.parse(text)) << text;
        EXPECT_TRUE(file.events.empty());
    }
}

TEST_F(StudioSystemTest, BankLoadingAnswersTheDocumentedCodes) {
    studio::Bank* bank = reinterpret_cast<studio::Bank*>(1);
    EXPECT_EQ(m_system->loadBankFile(asset("banks/Missing.bank").c_str(), 0, &bank),
              studio::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(bank, nullptr);
    writeFile("banks/Bad.bank", "not a bank\n");
    EXPECT_EQ(m_system->loadBankFile(asset("banks/Bad.bank").c_str(), 0, &bank), studio::ERR_FILE_BAD);
    EXPECT_EQ(bank, nullptr);

    studio::Bank* master = load("banks/Master.bank");
    EXPECT_EQ(m_system->loadBankFile(asset("banks/Master.bank").c_str(), 0, &bank),
              studio::ERR_BANK_ALREADY_LOADED);
    // Loading the same file twice is an error code, yet the caller still gets the handle of the
    // bank already loaded.
    EXPECT_EQ(bank, master);
    // The copy has another name but the same event ids, so it is refused as a whole. With the
    // missing and the malformed file also leaving nothing behind, the count stays at 1.
    writeFile("banks/Copy.bank", kMasterBank);
    EXPECT_EQ(m_system->loadBankFile(asset("banks/Copy.bank").c_str(), 0, &bank),
              studio::ERR_EVENT_ALREADY_LOADED);
    EXPECT_EQ(m_system->getBankCount(), 1);
}

TEST_F(StudioSystemTest, StringsBankNamesPathsWhoseEventsComeWithTheirBank) {
    load("banks/Master.strings.bank");
    studio::Guid id;
    studio::EventDescription* description = nullptr;
    ASSERT_EQ(m_system->lookupID("event:/Battle/Hit", &id), studio::OK);
    EXPECT_EQ(m_system->getEventByID(&id, &description), studio::ERR_EVENT_NOT_FOUND);
    EXPECT_EQ(description, nullptr);
    EXPECT_EQ(m_system->lookupID("event:/Nowhere", &id), studio::ERR_EVENT_NOT_FOUND);

    load("banks/Battle.bank");
    // Uses the id found for the battle event, so the failed lookup of the unknown path must have
    // left it unchanged.
    ASSERT_EQ(m_system->getEventByID(&id, &description), studio::OK);
    int length = 0;
    EXPECT_EQ(description->getLength(&length), studio::OK);
    EXPECT_EQ(length, 40);
}

TEST_F(StudioSystemTest, InstanceFinishesAfterItsLengthOnTheStudioThread) {
    load("banks/Master.bank");
    studio::EventInstance* instance = play("event:/UI/UI_Select");
    EXPECT_EQ(state(instance), studio::PLAYBACK_STARTING);
    flush();
    EXPECT_EQ(state(instance), studio::PLAYBACK_PLAYING);
    // The event lasts 100 ms. At 99 ms it is still playing, and the next millisecond reaches 100
    // and ends it, so the end counts as finished.
    advanceMs(99);
    flush();
    EXPECT_EQ(state(instance), studio::PLAYBACK_PLAYING);
    EXPECT_TRUE(fired().empty());
    advanceMs(1);
    flush();
    EXPECT_EQ(state(instance), studio::PLAYBACK_STOPPED);
    auto calls = fired();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].type, studio::kCallbackFinished);
    EXPECT_EQ(calls[0].instance, instance);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

TEST_F(StudioSystemTest, PauseHoldsTheInstanceClock) {
    load("banks/Master.bank");
    studio::EventInstance* instance = play("event:/UI/UI_Select");
    flush();
    advanceMs(50);
    instance->setPaused(true);
    // The flush makes the pause take hold at 50 ms of play. The 500 ms that follow do not count,
    // so after resuming 50 + 49 = 99 ms still plays and one more millisecond finishes it. A paused
    // instance keeps reporting PLAYING.
    flush();
    advanceMs(500);
    flush();
    EXPECT_EQ(state(instance), studio::PLAYBACK_PLAYING);
    instance->setPaused(false);
    flush();
    advanceMs(49);
    flush();
    EXPECT_EQ(state(instance), studio::PLAYBACK_PLAYING);
    advanceMs(1);
    flush();
    EXPECT_EQ(state(instance), studio::PLAYBACK_STOPPED);
    EXPECT_EQ(fired().size(), 1u);
}

TEST_F(StudioSystemTest, LoopingInstancePlaysUntilStopped) {
    load("banks/Master.bank");
    studio::EventInstance* instance = play("event:/Music/Title");
    flush();
    // Ten full lengths of the 60000 ms event; landing exactly on a loop end must not finish it.
    advanceMs(10 * 60000);
    flush();
    EXPECT_EQ(state(instance), studio::PLAYBACK_PLAYING);
    instance->stop(studio::STOP_IMMEDIATE);
    flush();
    EXPECT_EQ(state(instance), studio::PLAYBACK_STOPPED);
    // A stop by hand also raises the finished callback, and the ten loop ends before it raised
    // none.
    EXPECT_EQ(fired().size(), 1u);
    // A stopped instance that is not released can be started again.
    instance->start();
    flush();
    EXPECT_EQ(state(instance), studio::PLAYBACK_PLAYING);
}

TEST_F(StudioSystemTest, ReleasedInstanceGoesOnceItHasStopped) {
    load("banks/Master.bank");
    studio::EventInstance* instance = play("event:/UI/UI_Select");
    // Releasing a started instance does not cut it off: it plays its 100 ms, raises its callback
    // and then its handle becomes invalid.
    instance->release();
    flush();
    EXPECT_EQ(state(instance), studio::PLAYBACK_PLAYING);
    advanceMs(100);
    flush();
    studio::PlaybackState s;
    EXPECT_EQ(instance->getPlaybackState(&s), studio::ERR_INVALID_HANDLE);
    EXPECT_EQ(fired().size(), 1u);
}

TEST_F(StudioSystemTest, CallbackMayReleaseItsInstance) {
    g_releaseInCallback = true;
    load("banks/Master.bank");
    studio::EventInstance* instance = play("event:/UI/Blip");
    flush(); // a zero-length event finishes in the round that starts it
    EXPECT_EQ(fired().size(), 1u);
    // Gives the release made inside the callback a further round to take effect before the handle
    // is tested.
    flush();
    studio::PlaybackState s;
    EXPECT_EQ(instance->getPlaybackState(&s), studio::ERR_INVALID_HANDLE);
}

TEST_F(StudioSystemTest, UnloadingABankDestroysItsEventsWithoutCallbacks) {
    studio::Bank* bank = load("banks/Master.bank");
    studio::EventInstance* instance = play("event:/Music/Title");
    flush();
    // Takes the playing instance with it: after the flush the instance and bank handles are
    // invalid and no finished callback has been raised. The path is gone too, since no strings
    // bank is loaded here to name it.
    EXPECT_EQ(bank->unload(), studio::OK);
    flush();
    studio::PlaybackState s;
    EXPECT_EQ(instance->getPlaybackState(&s), studio::ERR_INVALID_HANDLE);
    EXPECT_EQ(instance->stop(studio::STOP_IMMEDIATE), studio::ERR_INVALID_HANDLE);
    EXPECT_EQ(bank->loadSampleData(), studio::ERR_INVALID_HANDLE);
    EXPECT_TRUE(fired().empty());
    studio::Guid id;
    EXPECT_EQ(m_system->lookupID("event:/Music/Title", &id), studio::ERR_EVENT_NOT_FOUND);
}

TEST_F(StudioSystemTest, VolumeMustBeFiniteAndNotNegative) {
    load("banks/Master.bank");
    studio::EventInstance* instance = play("event:/UI/UI_Select");
    float volume = 0;
    EXPECT_EQ(instance->setVolume(-0.1f), studio::ERR_INVALID_PARAM);
    // Volumes above 1 are accepted and read back unclamped. 2.0 is exact in a float, so a plain
    // comparison is enough.
    EXPECT_EQ(instance->setVolume(2.0f), studio::OK);
    EXPECT_EQ(instance->getVolume(&volume), studio::OK);
    EXPECT_EQ(volume, 2.0f);
}

TEST_F(StudioSystemTest, AssetReaderReplacesTheFolder) {
    // The reader receives the full asset path, prefix included. While it is set the folder is not
    // consulted, so Master.bank is reported missing although SetUp wrote it to disk.
    studio::setAssetReader([](const std::string& path, std::string& bytes) {
        if (path != "file:///android_asset/banks/Virtual.bank") return false;
        bytes = kBattleBank;
        return true;
    });
    studio::Bank* bank = nullptr;
    EXPECT_EQ(m_system->loadBankFile(asset("banks/Virtual.bank").c_str(), 0, &bank), studio::OK);
    EXPECT_EQ(m_system->loadBankFile(asset("banks/Master.bank").c_str(), 0, &bank),
              studio::ERR_FILE_NOT_FOUND);
}

TEST_F(StudioSystemTest, ReleasedSystemRefusesItsHandles) {
    studio::Bank* bank = load("banks/Master.bank");
    studio::EventInstance* instance = play("event:/Music/Title");
    ASSERT_EQ(m_system->release(), studio::OK);
    EXPECT_EQ(m_system->update(), studio::ERR_INVALID_HANDLE);
    EXPECT_EQ(bank->unload(), studio::ERR_INVALID_HANDLE);
    EXPECT_EQ(instance->start(), studio::ERR_INVALID_HANDLE);
    // Keeps TearDown from releasing the system a second time.
    m_system = nullptr;
}

} // namespace
