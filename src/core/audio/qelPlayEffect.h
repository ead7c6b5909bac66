#pragma once

// Plays an effect through the audio facade; the touch-sound player.
unsigned qelPlayEffect(const char* file, bool loop);
