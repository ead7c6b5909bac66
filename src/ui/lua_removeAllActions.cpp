/*
 * Stops all actions through the shared director's manager, doing nothing when there is none.
 */
#include "src/ui/lua_removeAllActions.h"

#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"

int lua_removeAllActions(lua_State*) {
    engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
    if (actions) actions->removeAllActions();
    return 0;
}
