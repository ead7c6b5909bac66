#pragma once

namespace engine {

class ScrollView;

// Told by a scroll view when its content moves or zooms.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

} // namespace engine
