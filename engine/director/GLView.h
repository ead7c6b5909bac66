#pragma once

#include "engine/base/Geometry.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Array;
class EglContext;
class Touch;

enum class ResolutionPolicy {
    // No design resolution: points are frame pixels.
    Unknown,
    // The design height fills the frame; the design width follows the
    // frame's aspect ratio (rounded up to whole points).
    FixedHeight,
};

// Android key codes the host passes to handleKey.
inline constexpr int kKeyCodeBack = 4;
inline constexpr int kKeyCodeMenu = 82;

// The view the director draws into: the frame (pixels), the design
// resolution that maps it to points, the scissor box, and the host's entry
// points for touches and keys. Touches reach the director's touch
// dispatcher in view points (origin at the top left).
class GLView {
public:
    GLView();
    virtual ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    // Whether this view has a GL context to draw with.
    virtual bool hasGLContext() const { return m_pEglContext != nullptr; }
    // Creates the headless GL context (an offscreen framebuffer of the
    // frame size); false, with a log line, when GL is not available.
    bool createHeadlessContext();
    EglContext* getEglContext() const { return m_pEglContext.get(); }
    // Starts a frame: the context current, the viewport over the design
    // area, colour, depth and stencil cleared, the projection over the
    // design resolution in points, the scissor state applied.
    virtual void beginFrame();
    // Ends a frame; the frame stays readable until the next one.
    virtual void present();
    // Writes the last frame as a PNG (colour only); false, with a log line,
    // when there is no frame or the file cannot be written.
    bool saveFrameToPNG(const std::string& path) const;

    const Size& getFrameSize() const { return m_obScreenSize; }
    // Sets the frame size; with a design resolution set, the policy is applied again.
    virtual void setFrameSize(float width, float height);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_obDesignResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    // The frame area the design resolution covers, in pixels.
    const Rect& getViewPortRect() const { return m_obViewPortRect; }
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    // Scissor box in points, with its test switch; the GL view of a device
    // applies them to GL.
    virtual void setScissorInPoints(float x, float y, float w, float h);
    const Rect& getScissorRect() const { return m_obScissorRect; }
    virtual void setScissorEnabled(bool enabled);
    bool isScissorEnabled() const { return m_bScissorEnabled; }

    // Host entries: touches in frame pixels (origin at the top left).
    virtual void handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]);
    virtual void handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]);
    // An Android key code; answers whether a delegate took it.
    virtual bool handleKey(int keyCode);
    // Text the platform keyboard produced (UTF-8), for the text field
    // being edited; answers whether one took it.
    virtual bool handleInsertText(const std::string& text);

    // The touches in progress.
    unsigned getActiveTouchCount() const { return static_cast<unsigned>(m_touches.size()); }
    static constexpr unsigned kMaxTouches = 10;

protected:
    void updateDesignResolution();
    Point toViewPoints(float x, float y) const;
    // End or cancel: the touches leave the active set after the dispatch.
    void finishTouches(int num, const int ids[], const float xs[], const float ys[], bool cancelled);
    Array* updateKnownTouches(int num, const int ids[], const float xs[], const float ys[], bool forget);

    Size m_obScreenSize;
    Size m_obDesignResolutionSize;
    ResolutionPolicy m_eResolutionPolicy = ResolutionPolicy::Unknown;
    Rect m_obViewPortRect;
    float m_fScaleX = 1, m_fScaleY = 1;
    Rect m_obScissorRect;
    bool m_bScissorEnabled = false;
    std::map<int, Touch*> m_touches; // by id, retained
    std::unique_ptr<EglContext> m_pEglContext;

private:
    void applyScissor() const;
};

} // namespace engine
