#pragma once

// Routes every failed check of the system: "Assert failed: %s" to the
// engine log (when the message is not empty), the message to the scripts'
// message handler, and "%s function:%s line:%d" to the platform error log.
void installFailedCheckHook();

// The same report for a check made outside ENGINE_ASSERT.
void reportFailedCheck(const char* message, const char* file, const char* function, int line);
