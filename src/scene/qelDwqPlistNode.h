#pragma once

#include "engine/base/Object.h"

#include <string>

// A sprite sheet in the scene-file pool: its frames are in the sprite-frame
// cache from the first use on, and its sheet and texture are unloaded when
// the node goes.
class qelDwqPlistNode : public engine::Object {
public:
    ~qelDwqPlistNode() override;
    // Stores the path and adds the sheet's frames.
    bool initWithPlistName(const std::string& path);

    int useCount() const { return m_nUseCount; }
    void addUse() { ++m_nUseCount; }
    // One use less; answers the count left.
    int dropUse() { return --m_nUseCount; }
    const std::string& path() const { return m_strPath; }

private:
    int m_nUseCount = 0;
    std::string m_strPath;
    std::string m_strFullPath;
};
