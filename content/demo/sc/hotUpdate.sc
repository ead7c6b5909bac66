-- The hot update: the library runs this in its hot-update state once the
-- game's main state and caches are gone and the colour scene shows. A
-- real update would fetch and install new files here first; the demo
-- restarts the game in place straight away.
print("[hotUpdate] restarting the game")
ResetApplication()
print("[hotUpdate] the game is up again")
