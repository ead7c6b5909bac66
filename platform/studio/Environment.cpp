/*
 * Holds the replaceable sources of file contents and time for the studio code. Setters and readers
 * share one mutex-guarded Environment; readAsset and now copy what they need under the lock and
 * use it after releasing it. Without an installed source they fall back to plain files and the
 * steady clock.
 */
#include "platform/studio/Types.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>

namespace studio {

namespace {

constexpr const char* kAssetScheme = "file:///android_asset/";

struct Environment {
    std::mutex mutex;
    AssetReader reader;
    std::string assetRoot;
    TimeSource time;
};

Environment& environment() {
    // Constructed on first use, so it is ready even when called during another file's static
    // initialization.
    static Environment env;
    return env;
}

bool readPlainFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool defaultReader(const std::string& path, const std::string& root, std::string& bytes) {
    const std::string scheme = kAssetScheme;
    if (path.compare(0, scheme.size(), scheme) != 0) return readPlainFile(path, bytes);
    const std::string name = path.substr(scheme.size());
    return readPlainFile(root.empty() ? name : root + "/" + name, bytes);
}

} // namespace

void setAssetReader(AssetReader reader) {
    std::lock_guard<std::mutex> lock(environment().mutex);
    environment().reader = std::move(reader);
}

void setAssetRoot(const std::string& folder) {
    std::lock_guard<std::mutex> lock(environment().mutex);
    environment().assetRoot = folder;
}

bool readAsset(const std::string& path, std::string& bytes) {
    AssetReader reader;
    std::string root;
    {
        std::lock_guard<std::mutex> lock(environment().mutex);
        // Copied so that the reader runs unlocked. It may then call the setters without
        // deadlocking on this non-recursive mutex, and a slow read does not block other threads.
        reader = environment().reader;
        root = environment().assetRoot;
    }
    bytes.clear();
    return reader ? reader(path, bytes) : defaultReader(path, root, bytes);
}

void setTimeSource(TimeSource source) {
    std::lock_guard<std::mutex> lock(environment().mutex);
    environment().time = std::move(source);
}

double now() {
    TimeSource source;
    {
        std::lock_guard<std::mutex> lock(environment().mutex);
        source = environment().time;
    }
    if (source) return source();
    using namespace std::chrono;
    // Seconds from an arbitrary starting point that never run backwards; only differences between
    // two calls mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace studio
