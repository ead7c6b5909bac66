/*
 * Hands a table's finished text to the engine's atomic file writer, at the path CRVAudioFiles
 * picks for writing, and reports failure to the caller.
 */
#include "src/core/audio/CRVAnimationTable.h"

#include "src/core/audio/CRVAudioFiles.h"

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"

namespace CRVAnimationTable {

bool write(const std::string& file, const std::string& text) {
    if (engine::writeFileAtomically(CRVAudioFiles::pathForWriting(file), text.data(), text.size()))
        return true;
    engine::log("cannot write %s", file.c_str());
    return false;
}

} // namespace CRVAnimationTable
