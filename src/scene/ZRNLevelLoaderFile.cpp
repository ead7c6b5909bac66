// The loader's file steps: reading, sprite sheets and picture sizes.
#include "src/scene/ZRNLevelLoader.h"

#include "src/scene/SceneAssert.h"
#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"
#include "src/scene/qelAsyncLoadImageMgr.h"
#include "src/scene/qelDwqMgrPool.h"

#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/base/NestingDepth.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/TextureCache.h"
#include "src/core/resource/LzmaContainer.h"
#include "src/core/texture/qelResScaleMgr.h"
#include "src/core/texture/qelSplitPlist.h"

#include <cstdlib>

// True means only that bytes were read. Whether they parsed is kept in m_bHasDocument, so a
// refused or malformed file also answers true.
bool ZRNLevelLoader::qelLoadXmlFile(const std::string& fileName) {
    m_strSceneFileName = fileName;
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    const std::string path = files->fullPathForFilename(fileName);
    unsigned long size = 0;
    unsigned char* data = files->getFileData(path.c_str(), "rb", &size);
    if (!data || size == 0) {
        delete[] data;
        return false;
    }
    auto text = std::make_unique<std::vector<char>>();
    // An oversized file, or one that fails to decompress, leaves the text empty. The steps below
    // still run and replace any earlier document with one that has no elements.
    if (size > engine::limits::kMaxFileBytes) {
        engine::log("refused scene file %s: larger than %zu bytes", fileName.c_str(),
                    engine::limits::kMaxFileBytes);
    } else if (lzma_is_lzma_buffer(data, size)) {
        unsigned char* plain = nullptr;
        std::size_t length = 0;
        const bool decoded = lzma_uncompress_buffer_to_buffer(data, size, &plain, &length);
        SCENE_LOADER_ASSERT(decoded, ("uncompress scene file failed: " + fileName).c_str());
        if (decoded) text->assign(plain, plain + length);
        std::free(plain);
    } else {
        text->assign(data, data + size);
    }
    delete[] data;
    // rapidxml reads up to a terminating zero, and neither the plain nor the decompressed bytes
    // are sure to end with one.
    text->push_back('\0');
    m_bHasDocument = parseDocument(*text);
    // The document's names and values point into this buffer, so the loader keeps it. Moving the
    // unique_ptr does not move the characters, which is why it can be done after parsing.
    m_buffers.push_back(std::move(text));
    return true;
}

bool ZRNLevelLoader::parseDocument(std::vector<char>& text) {
    m_document.clear();
    // Nesting is checked before parsing because rapidxml descends recursively, and a deeply nested
    // file could use up the stack. The document was cleared first, so a refusal leaves no nodes of
    // an earlier file behind.
    if (!engine::checkXmlNesting(text.data(), text.size(), "scene file " + m_strSceneFileName)) return false;
    try {
        m_document.parse<rapidxml::parse_default>(text.data());
    } catch (const rapidxml::parse_error& error) {
        engine::log("refused scene file %s: %s", m_strSceneFileName.c_str(), error.what());
        // Drops the nodes built before the error, so that no half-read tree remains.
        m_document.clear();
        return false;
    }
    return true;
}

std::vector<std::string> ZRNLevelLoader::sheetPaths() const {
    std::vector<std::string> paths;
    XmlNode* sheets = rootChild("SpriteSceneManager");
    for (XmlNode* child = sheets ? sheets->first_node() : nullptr; child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        const std::string path = qelGetResTruePath(std::string(child->value(), child->value_size()));
        if (!path.empty()) paths.push_back(path);
    }
    return paths;
}

// Synchronous mode runs the completion directly, so the step is finished on return. Asynchronous
// mode is finished once the image queue calls qelOnLoadImageFinish, or at once when the document
// names no sheets.
void ZRNLevelLoader::qelInitTexture() {
    if (!m_bIsAsync) {
        qelOnLoadImageFinish(nullptr);
        return;
    }
    if (!rootChild("SpriteSceneManager")) {
        m_bTexturesLoaded = true;
        return;
    }
    const std::vector<std::string> paths = sheetPaths();
    // Cleared before the queue is registered: if the completion came during that call, clearing it
    // afterwards would leave the loader waiting forever.
    m_bTexturesLoaded = false;
    qelAsyncLoadImageMgr::sharedAsyncLoadImageMgr()->registerQueue(
        std::set<std::string>(paths.begin(), paths.end()), this,
        static_cast<engine::SelTextureLoaded>(&ZRNLevelLoader::qelOnLoadImageFinish));
}

void ZRNLevelLoader::qelOnLoadImageFinish(engine::Object*) {
    m_bTexturesLoaded = true;
    pushToPool();
}

void ZRNLevelLoader::pushToPool() {
    if (!rootChild("SpriteSceneManager")) return;
    qelDwqMgrPool::sharedDwqMgrPool()->pushDwq(m_strSceneFileName, sheetPaths());
}

// Records the editor's size for each listed picture. "PngList" entries are frame names, resolved
// to the texture file that holds them, while "PngFile" entries are file names resolved through the
// resource path. Entries without a name, a size or an existing file are skipped.
void ZRNLevelLoader::qelInitPng() {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    auto record = [&](const std::string& path, const SceneSettings& settings) {
        if (!files->isFileExist(path)) return;
        const engine::Size size = settings.size("Size");
        qelResScaleMgr::shared()->addScaleInfo(path, size.width, size.height);
        // Only asynchronous mode loads the picture here; otherwise just its size is noted.
        if (m_bIsAsync) engine::TextureCache::sharedTextureCache()->addImage(path);
    };
    auto each = [&](const char* listName, auto pathOf) {
        XmlNode* list = rootChild(listName);
        for (XmlNode* child = list ? list->first_node() : nullptr; child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element) continue;
            SceneSettings settings;
            ZRNLevelLoaderXmlNodeParser::xmlToMap(child, settings);
            if (settings.text("Name").empty() || !settings.has("Size")) continue;
            const std::string path = pathOf(settings.text("Name"));
            if (!path.empty()) record(path, settings);
        }
    };
    each("PngList", [](const std::string& name) {
        return qelSplitPlist::shared()->getSpriteTexturePathByFrameName(name);
    });
    each("PngFile", [&](const std::string& name) {
        const std::string truePath = qelGetResTruePath(name);
        // An empty path is passed on unchanged so that the caller skips the entry instead of
        // resolving an empty name.
        return truePath.empty() ? truePath : files->fullPathForFilename(fixPath(truePath));
    });
}
