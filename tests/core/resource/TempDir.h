/*
 * Gives a test its own folder and ties the folder's life to the object. Names passed to file and
 * write are relative to that folder and come back as full paths, whereas read takes a full path,
 * so the result of one can be handed to the other.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        // The counter separates folders within one process and the process id separates test
        // programs running at the same time.
        static int s_counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("vek2_resource_" + std::to_string(::getpid()) + "_" + std::to_string(++s_counter));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        // The overload with an error code does not report a failed removal by throwing, which
        // would end the program from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        const std::filesystem::path target = m_path / name;
        // Missing parents are created first, so a name such as assets/disk.txt works in an empty
        // folder.
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return target.string();
    }
    std::string write(const std::string& name, const std::string& text) const {
        return write(name, std::vector<unsigned char>(text.begin(), text.end()));
    }

    // A file that can not be opened gives an empty vector, the same as an empty file. The stream
    // buffer iterators keep white space and zero bytes.
    static std::vector<unsigned char> read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_path;
};
