#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A small sound-studio runtime with the shape of a commercial studio API:
// systems load banks of events, events are described by GUIDs and paths,
// and instances of them start, pause, stop and finish on the runtime's own
// thread. It plays nothing audible; an instance finishes after the length
// its bank gives it. The bank file format is in FORMAT.md.
namespace studio {

// The runtime's header version; System::create refuses any other.
constexpr unsigned kHeaderVersion = 0x00010500;

// Every call answers one of these; OK is zero.
enum Result : int {
    OK = 0,
    ERR_INVALID_HANDLE = 1,  // a null, released or unloaded handle
    ERR_INVALID_PARAM = 2,   // a null out pointer, a bad value
    ERR_HEADER_MISMATCH = 3, // System::create with another header version
    ERR_NOT_INITIALIZED = 4, // a system used before initialize
    ERR_ALREADY_INITIALIZED = 5,
    ERR_FILE_NOT_FOUND = 6, // a bank file that cannot be read
    ERR_FILE_BAD = 7,       // a bank file that is not in the bank format
    ERR_BANK_ALREADY_LOADED = 8,
    ERR_EVENT_ALREADY_LOADED = 9, // a bank holding an event ID that another loaded bank holds
    ERR_EVENT_NOT_FOUND = 10,     // an unknown path or ID
};

// An event's identity: 16 bytes, written {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}.
struct Guid {
    std::uint8_t bytes[16] = {};
    bool operator==(const Guid&) const = default;
    auto operator<=>(const Guid&) const = default;
};

// Parses the braced text form; false (and guid unchanged) when malformed.
bool parseGuid(const std::string& text, Guid& guid);
std::string formatGuid(const Guid& guid);

// Callback kinds, one bit each; setCallback takes a mask of them.
using CallbackType = unsigned;
// The instance stopped: it reached the end of its length or was stopped.
constexpr CallbackType kCallbackFinished = 0x00000001u;
constexpr CallbackType kCallbackAll = 0xFFFFFFFFu;

class EventInstance;
// Called on the runtime's own thread; parameters is null for kCallbackFinished.
// The result is ignored.
using EventCallback = Result (*)(CallbackType type, EventInstance* event, void* parameters);

enum StopMode : int { STOP_ALLOWFADEOUT = 0, STOP_IMMEDIATE = 1 };

enum PlaybackState : int { PLAYBACK_STOPPED = 0, PLAYBACK_STARTING = 1, PLAYBACK_PLAYING = 2 };

// Where bank files come from: answers the bytes of a bank path, false when
// there is none. The default reader takes "file:///android_asset/NAME" as
// NAME under the asset root (see setAssetRoot) and any other path as a
// file path.
using AssetReader = std::function<bool(const std::string& path, std::string& bytes)>;
void setAssetReader(AssetReader reader);
void setAssetRoot(const std::string& folder);
bool readAsset(const std::string& path, std::string& bytes);

// The runtime's clock, in seconds, read from its own thread as well; the
// default is the monotonic clock. Tests install a clock they move by hand
// (it must be safe to read from another thread). Null restores the default.
using TimeSource = std::function<double()>;
void setTimeSource(TimeSource source);
double now();

} // namespace studio
