#pragma once

// The body of a worker thread.
class qelRunnable {
public:
    virtual ~qelRunnable() = default;
    // Runs on the worker thread for as long as the job lasts.
    virtual void run() = 0;
};
