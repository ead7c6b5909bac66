#pragma once

// Plugs the system's services into the director's frame: the main-thread
// message queue each step; the texture budget after drawing and the audio
// update at the end of a frame as they land. Creates the queue.
void installFrameHooks();
