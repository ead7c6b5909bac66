#pragma once

#include "engine/scene/Node.h"

namespace engine {

// One row of a table view: a node with the index it shows and an object
// id its owner may use. reset forgets the index.
class TableViewCell : public Node {
public:
    static constexpr unsigned kInvalidIndex = 0xFFFFFFFFu;

    static TableViewCell* create();

    unsigned getIdx() const { return m_uIdx; }
    void setIdx(unsigned index) { m_uIdx = index; }
    unsigned getObjectID() const { return m_uObjectID; }
    void setObjectID(unsigned id) { m_uObjectID = id; }
    void reset() { m_uIdx = kInvalidIndex; }

private:
    unsigned m_uIdx = kInvalidIndex;
    unsigned m_uObjectID = 0;
};

} // namespace engine
