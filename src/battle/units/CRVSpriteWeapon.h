#pragma once

#include "engine/base/Object.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <cstddef>
#include <cstdint>
#include <map>

// A projectile, thrown weapon or summoned weapon body: a unit of its own
// whose host is the unit that fired it. Its targeting and its hit visits
// go to the host, so that statistics, fury and kill credit are the
// shooter's. The weapons of one host may be limited in how often they hit
// the same target; the counts are kept class-wide, by unit id, for the
// running battle. It posts "Notification_Weapon_Born" when its Born action
// starts and "Notification_Weapon_Death" when its Death action ends.
class CRVSpriteWeapon : public lua_CRVSpriteAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWeapon)

    // At most this many hosts, and this many targets per host, are counted;
    // beyond that the oldest (lowest unit id) goes first.
    static constexpr size_t kMaxSameTargetHosts = 64;
    static constexpr size_t kMaxSameTargetsPerHost = 128;

    CRVSpriteWeapon() = default;
    ~CRVSpriteWeapon() override;

    // --- the unit's operations ---
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void onEnter() override;
    void onExit() override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void changeAction(int actionId) override;
    void recover() override;
    void reset() override;
    void injuredVisit(lua_CRVSpriteAI* target, float value, int fightId) override;
    void attackVisit(lua_CRVSpriteAI* target, float value, int fightId) override;
    void setMoveDestnSprite(CRVSpriteTargetList* list) override;
    CRVSpriteTargetList* getMoveDestnSprite() const override { return m_pMoveDestn; }
    // Where its attack module last spawned a weapon, else its position.
    engine::Point getSortiePos(engine::Node* node) override;
    // The host while it is still the unit that fired the weapon (a host the
    // pool has recycled since reads as none).
    lua_CRVSpriteAI* getHost() const override;
    CRVSpriteTargetList* getTargetFromEye(int count, const CRVSpriteTargetList::SortParam* param) override;
    CRVSpriteTargetList* getSpecifyTarget(const engine::Point* rt, const engine::Point* lb,
                                          bool checkEye) override;
    void sortTargetFromEye(CRVSpriteTargetList* list, int count,
                           const CRVSpriteTargetList::SortParam* param) override;
    int getWakeAttackCount() const override { return -1; }

    // --- host and hits ---
    // A null host asserts and changes nothing.
    void setHost(lua_CRVSpriteAI* host);
    int64_t getHostID() const { return m_lHostID; }
    // The host's attack that fired the weapon, passed on with its visits.
    void setAttackSerial(int serial) { m_nAttackSerial = serial; }
    int getAttackSerial() const { return m_nAttackSerial; }
    // n hits of one target per host (0: no limit); a weapon that would stop
    // at its first target is armed to pierce until its first hit; clear:
    // the host's counts go at that hit instead.
    void limitSameTarget(int limit, bool clear);
    int getSameTargetLimit() const { return m_nSameTargetLimit; }
    bool isArmed() const { return m_bArmed; }
    // The list itself without a limit or counts, else a new pooled list of
    // the units hit fewer than the limit times.
    CRVSpriteTargetList* filterSameTarget(CRVSpriteTargetList* list);
    void recordSameTarget(lua_CRVSpriteAI* target);
    // Hits of the target by the weapons of the host, as counted.
    static int getSameTargetHits(int64_t hostID, int64_t targetID);
    static size_t getSameTargetHostCount() { return m_mapSameTarget.size(); }
    // Every count goes (per battle).
    static void clearSameTarget() { m_mapSameTarget.clear(); }

    // --- flight ---
    // Never when it may fly on out of distance ("bEnableOutOfDistance");
    // when its throw has ended; else its move module's answer, or, without
    // one, whether its plug-in point 0 (else its position) is below the map.
    bool isOutOfDistance();
    void setOutOfDistance(bool out) { m_bOutOfDistance = out; }
    bool isDisappear() const { return m_bDisappear; }
    // Tilts the weapon by its configured angle, with a jitter drawn from
    // the battle generator.
    void initDefaultAngle();
    void releaseMembers();

protected:
    // The template-copy chain: the given object, else a new T, then the
    // unit's copy steps.
    template <class T> engine::Object* copyAs(engine::CopyZone* zone) {
        auto* target = zone && zone->object ? dynamic_cast<T*>(zone->object) : nullptr;
        const bool made = target == nullptr;
        if (made) {
            target = new T();
            target->Lua_ArmSprite::init();
        }
        copyInto(target, made);
        return target;
    }

private:
    using TargetHits = std::map<int64_t, int>;
    static std::map<int64_t, TargetHits> m_mapSameTarget;

    void eraseHostEntry();

    lua_CRVSpriteAI* m_pHost = nullptr; // retained
    int64_t m_lHostID = 0;
    int m_nSameTargetLimit = 0;
    bool m_bArmed = false;
    bool m_bClearSameTarget = false;
    bool m_bDisappear = false;
    bool m_bOutOfDistance = false;
    bool m_bEnableOutOfDistance = false;
    CRVSpriteTargetList* m_pMoveDestn = nullptr; // retained, pooled
    int m_nAttackSerial = 0;
};
