/*
 * Reads an update index into parallel vectors, where one position describes one file, and works
 * out how two such indexes differ. load() fills the vectors, and namesAreConfined() tests the
 * paths built from them. compareIndexFile() leaves its results in two static lists that the next
 * comparison overwrites.
 */
#include "src/online/ZRNIndexMagager.h"

#include "src/core/config/ConfigXmlFile.h"
#include "src/online/UpdateNames.h"

#include <cstdlib>

std::vector<int> ZRNIndexMagager::m_lsDownLoadFileIndex;
std::vector<int> ZRNIndexMagager::m_lsRemoveFileIndex;

namespace {

std::string textOf(const rapidxml::xml_node<char>* node) {
    return node ? std::string(node->value(), node->value_size()) : std::string();
}

} // namespace

void ZRNIndexMagager::clear() {
    m_fileNames.clear();
    m_svrFileNames.clear();
    m_roots.clear();
    m_crcs.clear();
    m_sizes.clear();
    m_version.clear();
    m_positions.clear();
}

bool ZRNIndexMagager::load(const std::string& path) {
    clear();
    std::vector<char> buffer;
    // Parsed in place, so the nodes point into buffer; textOf() copies each value out before both
    // go away.
    rapidxml::xml_document<char> document;
    if (!ConfigXmlFile::load(path, buffer) || !ConfigXmlFile::parseInPlace(document, buffer, path.c_str()))
        return false;
    const rapidxml::xml_node<char>* update = document.first_node("update");
    if (!update) return false;
    m_version = textOf(update->first_node("ver"));
    const rapidxml::xml_node<char>* files = update->first_node("files");
    // An index with a version but no file list still loads, with size() 0.
    if (!files) return true;
    for (const rapidxml::xml_node<char>* file = files->first_node(); file; file = file->next_sibling()) {
        std::string fields[5];
        // Children are taken by position, whatever their names; missing ones stay empty, and an
        // empty size reads as 0.
        const rapidxml::xml_node<char>* child = file->first_node();
        for (int i = 0; i < 5 && child; ++i, child = child->next_sibling())
            fields[i] = textOf(child);
        // A repeated name keeps both entries, but getIndex() then gives the later position.
        m_positions[fields[0]] = static_cast<int>(m_fileNames.size());
        m_fileNames.push_back(fields[0]);
        m_svrFileNames.push_back(fields[1]);
        m_roots.push_back(fields[2]);
        m_crcs.push_back(fields[3]);
        m_sizes.push_back(std::atoi(fields[4].c_str()));
    }
    return true;
}

// The checksum is stored as decimal text: "255" gives 0xFF, and empty text gives 0.
std::uint32_t ZRNIndexMagager::getCrc32(std::size_t i) const {
    return static_cast<std::uint32_t>(std::strtoul(m_crcs[i].c_str(), nullptr, 10));
}

bool ZRNIndexMagager::namesAreConfined() const {
    for (std::size_t i = 0; i < size(); ++i) {
        const std::string& root = m_roots[i];
        // For "res/ui/" the slash is dropped and "res/ui" is tested; a bare "/" leaves an empty
        // name and is refused.
        if (!root.empty() && (root.back() != '/' || !isConfinedUpdateName(root.substr(0, root.size() - 1))))
            return false;
        if (!isConfinedUpdateName(getFullPath(i)) || !isConfinedUpdateName(getFullSvrPath(i))) return false;
        // Folders belong in the root, so the names themselves may hold no slash.
        if (m_fileNames[i].find('/') != std::string::npos || m_svrFileNames[i].find('/') != std::string::npos)
            return false;
    }
    return true;
}

// Walks both lists forward and never looks behind cursor, so files present in both must stand in
// the same relative order. With server A, B, C, local A, C, D and equal checksums, A matches, C is
// found at 2 and queues B, and D is left over: download [1], remove [2].
void ZRNIndexMagager::compareIndexFile(const ZRNIndexMagager& server, const ZRNIndexMagager& local) {
    m_lsDownLoadFileIndex.clear();
    m_lsRemoveFileIndex.clear();
    std::size_t cursor = 0, mine = 0;
    for (; mine < local.size() && cursor < server.size(); ++mine) {
        std::size_t found = cursor;
        while (found < server.size() && server.getFileName(found) != local.getFileName(mine))
            ++found;
        if (found == server.size()) {
            m_lsRemoveFileIndex.push_back(static_cast<int>(mine));
            continue;
        }
        for (; cursor < found; ++cursor)
            m_lsDownLoadFileIndex.push_back(static_cast<int>(cursor));
        if (server.getCrc32(found) != local.getCrc32(mine))
            m_lsDownLoadFileIndex.push_back(static_cast<int>(found));
        cursor = found + 1;
    }
    for (; cursor < server.size(); ++cursor)
        m_lsDownLoadFileIndex.push_back(static_cast<int>(cursor));
    for (; mine < local.size(); ++mine)
        m_lsRemoveFileIndex.push_back(static_cast<int>(mine));
}
