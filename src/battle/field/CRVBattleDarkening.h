#pragma once

#include <cstdint>

namespace engine {
class FiniteTimeAction;
class LayerColor;
class Node;
} // namespace engine

// The darkening of the battle field for heroes' ultimates: a steady,
// nested darkening under the units (the lower layer) and a short flash over
// them at a cut-in (the upper layer). Both layers live on the battle map
// and follow the camera horizontally.
class CRVBattleDarkening {
public:
    static constexpr uint8_t kLayerDarkOpacity = 198;
    static constexpr float kLayerDarkInTime = 0.15f;
    static constexpr float kLayerDarkOutTime = 0.6f;
    static constexpr uint8_t kCutInOpacity = 230;
    static constexpr int kCutInActionTag = 2002;

    // A black layer of opacity 0, three times the frame in each direction,
    // centred on the frame's centre in the map's space; autoreleased.
    static engine::LayerColor* createLayerDark(engine::Node* map);

    // Nested: the first darkening fades in, the last release fades out.
    // The callback (an action, such as a CallFunc; may be null) runs on
    // the layer once the fade has ended, or at once when the request
    // changes nothing to see (a nested darkening or release).
    void setLayerDark(engine::LayerColor* lower, engine::Node* map, bool dark,
                      engine::FiniteTimeAction* callback = nullptr);
    // A flash of the upper layer over the duration; a new flash stops the
    // last, callback included. The callback runs once the flash has ended.
    static void setCutInDark(engine::LayerColor* upper, engine::Node* map, float duration,
                             engine::FiniteTimeAction* callback = nullptr);
    // The layers follow the camera's x on the map (also while the camera
    // rides a unit).
    static void syncDarkLayerPosByCamera(engine::Node* camera, engine::Node* map, engine::LayerColor* lower,
                                         engine::LayerColor* upper);

    int32_t getDarkRequests() const { return m_nDarkRequests; }

private:
    static void centreOnWindow(engine::LayerColor* layer, engine::Node* map);
    static engine::FiniteTimeAction* thenCall(engine::FiniteTimeAction* fade,
                                              engine::FiniteTimeAction* callback);

    int32_t m_nDarkRequests = 0;
};
