#pragma once

// What troop movement asks of a fighting role beyond the unit core: the
// status checks its control module answers, its entrance and its shadow.
// The role implements it; for a unit that is no role, troop movement asks
// the unit's status control module, when it has one, and otherwise answers
// as for a unit without entrance or shadow.
class CRVTroopRole {
public:
    virtual ~CRVTroopRole() = default;

    // The control module's answers (false without one).
    virtual bool askForWaitingStatus() = 0;
    virtual bool askForNoWaitStatus(int arg) = 0;
    // Entries 0, 1, 2 start entrances (move statuses 9, 10, 11); -2 ends
    // one, -1 hides the unit.
    virtual void enterBattle(int entry) = 0;
    // Whether the unit is still making its entrance.
    virtual bool isEnteredBattle() const = 0;
    virtual void showShadow(bool show) = 0;
    // y < 0: the unit's own y.
    virtual void updateShadowPosY(float y) = 0;
};
