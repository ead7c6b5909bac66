#pragma once

#include "src/battle/units/CRVSpriteMoveTrace.h"

#include <cstdint>
#include <deque>

// A homing flight through a chain of destinations, taken in the order they
// were given. A destination that is a battle unit is followed while it
// lives; once it is dead (or gone back to the pool) the flight goes on to
// where it was last seen.
class CRVSpriteMoveTraceSprite : public CRVSpriteMoveTrace {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveTraceSprite)

    // A chain longer than this drops further destinations.
    static constexpr size_t kMaxQueued = 32;

    void reset() override;
    // A null node does nothing; the first destination is taken at once, the
    // others are queued.
    void setMoveDestn(engine::Node* node, const engine::Point* point, SpeedSource source,
                      int status) override;
    bool checkDestn() override;
    engine::Point getDestnPositionInMap() override;
    bool checkIsArrive(float distance) override;
    bool isOutOfDistance() override { return !m_bFollowUnit && m_bFinished; }

    void replaceMoveDestn(engine::Node* node, const engine::Point& point);
    bool isFollowingUnit() const { return m_bFollowUnit; }
    size_t getQueuedCount() const { return m_queue.size(); }

private:
    struct Destination {
        engine::WeakRef<engine::Node> node;
        engine::Point point;
    };
    void stopFollowing(const engine::Point& mapPoint);

    bool m_bFollowUnit = false;
    int64_t m_lFollowedID = 0; // the followed unit's id when it was taken
    engine::Point m_lastSeen;  // where it was last seen, in the map
    std::deque<Destination> m_queue;
};
