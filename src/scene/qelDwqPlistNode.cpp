#include "src/scene/qelDwqPlistNode.h"

#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "src/core/util/qelUtil.h"

qelDwqPlistNode::~qelDwqPlistNode() {
    if (!m_strFullPath.empty()) qelUtil::removePlistAndTexture(m_strFullPath);
}

// The sheet is loaded and unloaded under its full path, as the file
// utilities find it.
bool qelDwqPlistNode::initWithPlistName(const std::string& path) {
    m_strPath = path;
    m_strFullPath = engine::FileUtils::sharedFileUtils()->fullPathForFilename(path);
    return engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(m_strFullPath);
}
