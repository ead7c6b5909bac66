-- The demo's story battle opens with this plot: a herald walks in, tells
-- of the enemy ahead, the camera looks down the road and back, the
-- commander answers, and the battle starts. Each dialogue waits for a
-- tap; the skip button starts the battle at once.

drama = RVDramaScriptSystem()
drama:SetGameStartMoitor("demo_start")

function demo_start()
    drama:SetSkipFunc("StartGame")
    drama:BeginPlot()
    coroutine.yield()
    -- The herald walks in from the left edge to a fifth of the screen.
    drama:CreateNpcAndMoveTo("General", 0, -5, 20, 1.5, "Walk", "Standby", 5, "herald")
    drama:DelayTimeThenGoNext(1.6)
    coroutine.yield()
    drama:ShowDialogue("HERALD", "THE REBELS HOLD THE ROAD AHEAD!", "Flagman.png", 0)
    coroutine.yield()
    drama:CameraMoveBy(0.5, 1.0)
    coroutine.yield()
    drama:ShowMessageMiddle("A WATCH TOWER AND A CITADEL BAR THE WAY.")
    coroutine.yield()
    drama:CameraMoveBy(-0.5, 1.0)
    coroutine.yield()
    drama:ShowDialogue("COMMANDER", "THEN WE MARCH. FORWARD!", "Flagman.png", 1, true)
    coroutine.yield()
    print("[plot] the story plot ends; the battle starts")
    drama:StartGame()
end
