#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The reader of the auto-added sprite files "map/autoinfo_<n>.dwq": text
// files of sections "[level]" whose lines "first,second,third[,fourth]"
// are the records of that level (";" starts a comment line). A base of the
// battle field.
class CRVAutoAddSprite {
public:
    struct Record {
        int32_t first = 0;
        float second = 0;
        int32_t third = 0;
        int32_t fourth = 0; // 0 when the line has three values
    };

    virtual ~CRVAutoAddSprite() = default;

    // Reads the records of the level from the file's text, replacing those
    // read before.
    void readLevel(const std::string& text, int level);
    // Reads the level of "map/autoinfo_<file>.dwq"; a missing file gives no
    // records.
    void readLevelFile(int file, int level);
    const std::vector<Record>& getRecords() const { return m_records; }
    // The number of records of each first value, first values ascending.
    std::map<int32_t, int32_t> countByFirst() const;

private:
    void readLine(const std::string& line, int level);

    std::vector<Record> m_records;
    // Where the reading stands: before the level's header, inside it, or
    // past it.
    enum class Section { Before, Inside, After } m_section = Section::Before;
};
