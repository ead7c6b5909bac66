#pragma once

#include "src/ui/ContentSizeBy.h"

// Grows or shrinks the target's content size to an end size.
class ContentSizeTo : public ContentSizeBy {
public:
    static ContentSizeTo* create(float duration, const engine::Size& size);
    bool initWithDuration(float duration, const engine::Size& size);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void startWithTarget(engine::Node* target) override;

    const engine::Size& getEndSize() const { return m_endSize; }

protected:
    engine::Size m_endSize;
};
