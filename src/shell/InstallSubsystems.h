#pragma once

// The library's one wiring step: installs every subsystem's description,
// in this order, then checks the whole. The entries call it before the
// launch; a second call (a re-created surface) leaves the wiring as it is.
// Answers whether the wiring check passed.
bool installSubsystems();
