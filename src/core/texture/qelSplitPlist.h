#pragma once

#include <set>
#include <string>

namespace engine {
class PlistValue;
class SpriteFrame;
} // namespace engine

// Split sprite sheets: sheets whose frames are shipped as one image file
// per frame (in the split folder) instead of one atlas image. The sheet's
// frame names are registered, and a frame is built from its own image when
// first asked for. Rendering thread only.
class qelSplitPlist {
public:
    static qelSplitPlist* shared();

    void setResFloderName(const std::string& folder) { m_strFolder = folder; }
    const std::string& getResFloderName() const { return m_strFolder; }

    void pushSpriteFrameName(const engine::PlistValue* sheet, const std::string& sheetName);
    void popSpriteFrameName(const engine::PlistValue* sheet, const std::string& sheetName);
    bool isLoad(const std::string& sheetName) const { return m_sheets.count(sheetName) != 0; }
    bool holdsFrame(const std::string& frameName) const { return m_frames.count(frameName) != 0; }

    // The full path of "<folder>/<frame>" when that file exists, else the
    // full path of the frame name.
    std::string getSpriteTexturePathByFrameName(const std::string& frameName) const;
    // A new autoreleased frame over the whole image of a registered frame
    // name, or null.
    engine::SpriteFrame* createSpriteFrameByName(const std::string& frameName) const;

    // Forgets every registration (for a restart).
    void clear();

private:
    qelSplitPlist() = default;

    std::set<std::string> m_frames;
    std::set<std::string> m_sheets;
    std::string m_strFolder;
};
