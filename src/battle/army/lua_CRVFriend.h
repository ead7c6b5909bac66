#pragma once

#include "src/battle/army/lua_CRVArmy.h"

// An allied group: when its last corps is gone the battle field drops it
// from its friends.
class lua_CRVFriend : public lua_CRVArmy {
public:
    static lua_CRVFriend* create(int side);

    void redressForReduce(CRVMapUnit* unit, int reason) override;
    virtual void loadConfig() {}

protected:
    lua_CRVFriend() = default;
    // What create sets up on a new node.
    void setUp(int side);
};
