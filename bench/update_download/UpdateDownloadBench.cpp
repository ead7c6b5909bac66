// The list update's cost over the transfers themselves: 200 files of
// 20 KB fetched through IqelDownloadMgr's updater (the HTTP client's worker,
// the per-frame requests, the checksum check, the staging folder and the
// move) against one libcurl handle fetching the same files in turn, from
// the same loopback server in the same run.

#include "bench/BenchGoals.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "src/core/startup/ShellState.h"
#include "src/online/qelCRC32.h"
#include "src/online/qelDownloadMgr.h"
#include "tests/support/HttpTestServer.h"

#include <curl/curl.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 200;
constexpr std::size_t kFileBytes = 20 * 1024;
// Rounds of each side, alternating which goes first; each side's best
// counts, so that a round slowed by the machine's other work does not.
constexpr int kRounds = 20;

std::string fileName(int i) {
    return "img/p" + std::to_string(i) + ".png";
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The server's files and list (pictures travel unchanged).
void publish(const fs::path& root) {
    std::string list;
    for (int i = 0; i < kFiles; ++i) {
        std::string bytes(kFileBytes, '\0');
        unsigned seed = static_cast<unsigned>(i) + 1;
        for (char& byte : bytes) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<char>(seed >> 16);
        }
        const auto crc = qelCRC32::shared()->calculate_crc(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        writeFile(root / "img" / ("m" + std::to_string(i)), bytes);
        list += fileName(i) + "," + std::to_string(crc) + ",m" + std::to_string(i) + "\n";
    }
    writeFile(root / "version.ini", "2");
    std::vector<unsigned char> packed(list.size() + 1024);
    uLongf size = packed.size();
    compress(packed.data(), &size, reinterpret_cast<const Bytef*>(list.data()), list.size());
    writeFile(root / "upData.ini", std::string(reinterpret_cast<char*>(packed.data()), size));
}

std::size_t countBytes(char*, std::size_t size, std::size_t count, void* total) {
    *static_cast<std::size_t*>(total) += size * count;
    return size * count;
}

// Seconds for one libcurl handle to fetch every file; negative on a failure.
double plainFetch(const std::string& base) {
    CURL* curl = curl_easy_init();
    std::size_t total = 0;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &countBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &total);
    bool ok = true;
    const double seconds = benchSeconds([&] {
        for (int i = 0; i < kFiles && ok; ++i) {
            const std::string url = base + "img/m" + std::to_string(i);
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            ok = curl_easy_perform(curl) == CURLE_OK;
        }
    });
    curl_easy_cleanup(curl);
    return ok && total == kFiles * kFileBytes ? seconds : -1;
}

// Seconds for the list update to fetch and install every file, frames run
// back to back; negative when it does not end installed.
double updateFetch(const std::string& base, const std::string& download) {
    fs::remove_all(download);
    qelDownloadMgr* manager = qelDownloadMgr::shared();
    manager->setURL(base);
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    bool ended = false;
    const double seconds = benchSeconds([&] {
        manager->checkNeedDownload();
        for (long frame = 0; frame < 10000000 && !ended; ++frame) {
            engine::HttpClient::dispatchResponses();
            if (manager->getState() == qelDownloadMgr::kVersion && manager->getNeedDownload())
                manager->startDownload();
            scheduler->update(1 / 60.0f);
            engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
            const int state = manager->getState();
            ended = (state == qelDownloadMgr::kIdle || state == qelDownloadMgr::kFailed) &&
                    !engine::HttpClient::getInstance()->hasWork();
        }
    });
    const bool installed =
        manager->getState() == qelDownloadMgr::kIdle && fs::exists(fs::path(download) / fileName(kFiles - 1));
    if (!installed)
        std::printf("the update ended in state %d with %d files of %u\n", manager->getState(),
                    manager->getDoneCount(),
                    manager->getDownloadList() ? manager->getDownloadList()->count() : 0u);
    return installed ? seconds : -1;
}

} // namespace

int main() {
    BenchGoals goals;
    const fs::path root = fs::temp_directory_path() / "bench_update_download";
    fs::remove_all(root);
    const fs::path cache = root / "cache/";
    fs::create_directories(cache);
    publish(root / "server");
    ShellState::folders().cache = cache.string();
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    files->setWritablePath(cache.string());
    const std::string download = files->getDownloadPath();
    files->setSearchPaths({download});
    engine::ThreadAutoreleasePool pool;
    HttpTestServer server((root / "server").string());
    if (!server.isRunning()) {
        goals.fail("the loopback server did not start");
        return goals.exitCode();
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Warm both paths once, then take the best of alternating rounds.
    plainFetch(server.baseUrl());
    updateFetch(server.baseUrl(), download);
    double plain = 1e9, update = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        double u, p;
        if (round % 2 == 0) {
            u = updateFetch(server.baseUrl(), download);
            p = plainFetch(server.baseUrl());
        } else {
            p = plainFetch(server.baseUrl());
            u = updateFetch(server.baseUrl(), download);
        }
        if (u < 0) goals.fail("the update did not install every file");
        if (p < 0) goals.fail("a plain fetch failed");
        if (u > 0) update = std::min(update, u);
        if (p > 0) plain = std::min(plain, p);
    }
    std::printf("plain libcurl: %.1f ms for %d files of %zu bytes\n", plain * 1000, kFiles, kFileBytes);
    std::printf("through the update: %.1f ms\n", update * 1000);
    goals.atMost("update_download", update / plain, 1.2);
    engine::HttpClient::destroyInstance();
    qelDownloadMgr::purge();
    fs::remove_all(root);
    return goals.exitCode();
}
