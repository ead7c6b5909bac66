#include "src/scene/qelDwqPlistNode.h"

#include "engine/sprite/SpriteFrameCache.h"
#include "src/core/util/qelUtil.h"

qelDwqPlistNode::~qelDwqPlistNode() {
    if (!m_strPath.empty()) qelUtil::removePlistAndTexture(m_strPath);
}

bool qelDwqPlistNode::initWithPlistName(const std::string& path) {
    m_strPath = path;
    return engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path);
}
