#include "src/core/audio/CRVAnimationTable.h"

#include "src/core/audio/CRVAudioFiles.h"

#include "engine/base/Log.h"

#include <fstream>

namespace CRVAnimationTable {

bool write(const std::string& file, const std::string& text) {
    std::ofstream out(CRVAudioFiles::pathForWriting(file), std::ios::binary | std::ios::trunc);
    if (!out) {
        engine::log("cannot write %s", file.c_str());
        return false;
    }
    out << text;
    return static_cast<bool>(out);
}

} // namespace CRVAnimationTable
