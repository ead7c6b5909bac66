#pragma once

namespace engine {
class Node;
}

// What an HP bar reads of the unit it belongs to: the unit's node, which
// the bar retains and follows, and the HP of its data record. The battle
// unit classes implement it.
class CRVBloodHost {
public:
    virtual ~CRVBloodHost() = default;

    virtual engine::Node* getBloodHostNode() = 0;
    virtual int getBloodCurrentHP() const = 0;
    virtual int getBloodMaxHP() const = 0;
};
