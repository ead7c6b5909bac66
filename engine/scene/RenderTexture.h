#pragma once

#include "engine/scene/Node.h"
#include "engine/sprite/Texture2D.h"

#include <string>

namespace engine {

class Image;
class Sprite;

// An offscreen picture that nodes can be drawn into: between begin and
// end every visit draws into the texture, whose lower-left pixel is (0, 0)
// of the space the nodes are visited in. The sprite child shows it.
class RenderTexture : public Node {
public:
    // format: RGBA8888 or RGB888; depthStencil adds a depth24/stencil8 buffer.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 bool depthStencil = false);
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height, PixelFormat format, bool depthStencil);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    // Clears the texture (begin, clear, end).
    void clear(float r, float g, float b, float a);

    Sprite* getSprite() const { return m_pSprite; }
    Texture2D* getTexture() const { return m_pTexture; }
    // A new (autoreleased) image of the texture, rows top first; null
    // when nothing can be read.
    Image* newImage();
    // PNG or JPEG by the extension; false (logged) when it cannot be written.
    bool saveToFile(const std::string& path);

private:
    void beginWithClearMask(float r, float g, float b, float a, float depth, int stencil, unsigned mask);

    Texture2D* m_pTexture = nullptr; // retained
    Sprite* m_pSprite = nullptr;     // child
    unsigned m_fbo = 0;
    unsigned m_depthStencil = 0;
    int m_oldFbo = 0;
    int m_oldViewport[4] = {0, 0, 0, 0};
    bool m_bBegun = false;
};

} // namespace engine
