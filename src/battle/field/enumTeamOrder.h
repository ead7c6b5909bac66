#pragma once

// The orders a team passes to its units; each unit's brain branches on
// them. A plain integer in every interface; 0 means no order wherever an
// order is pending.
enum enumTeamOrder {
    TeamOrder_None = 0,
    TeamOrder_Stay = 10000,
    TeamOrder_March = 10001, // also given to an army's flag bearer
    TeamOrder_Wait = 10002,
    TeamOrder_Fight = 10003,
    TeamOrder_Defend = 10004,
    // An army's pending reply-waking request; never given to a unit.
    TeamOrder_ReplyWaking = 10005,
    TeamOrder_Jump = 10006,  // the control module makes it the jump status
    TeamOrder_Evade = 10007, // the control module makes it the evade status
    TeamOrder_Prepare = 10008,
};
