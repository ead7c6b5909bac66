#pragma once

#include "engine/label/AtlasNode.h"
#include "engine/label/LabelProtocol.h"

#include <string>

namespace engine {

// Fixed-size cells of a character-map image, row by row from the top-left
// cell, which holds startChar; character c shows the cell c - startChar
// (as a byte). Each character of the text is one quad.
class CharMapLabel : public AtlasNode, public LabelProtocol {
public:
    static CharMapLabel* create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                unsigned itemHeight, unsigned char startChar);

    CharMapLabel() = default;
    // False (label empty) when the image cannot be loaded.
    virtual bool initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                unsigned itemHeight, unsigned char startChar);
    bool initWithString(const std::string& text, Texture2D* texture, unsigned itemWidth, unsigned itemHeight,
                        unsigned char startChar);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_sString; }
    unsigned char getMapStartChar() const { return m_cMapStartChar; }
    void updateAtlasValues() override;

protected:
    // Quad `index` of the atlas: the text's index-th place showing `cell`
    // (row by row from the top-left cell).
    void updateCellQuad(size_t index, unsigned cell);

    std::string m_sString;
    unsigned char m_cMapStartChar = 0;
};

} // namespace engine
