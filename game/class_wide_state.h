#pragma once
// ResetClassWideState: puts every class-wide value of the game (the ad manager's reward events,
// the player's spawn and death events, the enemies' shared health values, the player-health
// value, the destroy delay, the single instances and the waypoint counter) back to what a fresh
// process starts with. Tools that run several engines one after another in one process (the
// scenario runner) call it before each, so no run sees what an earlier one left behind.
//
// The fresh values are taken the first time this is called, so call it before any game code
// runs (the runner does, before its first file). Main thread only, with no engine running.
void ResetClassWideState();
