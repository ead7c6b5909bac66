# Start-up and exit: the exit shuts the engine's font library down; the
# hot-update teardown purges its bitmap-font cache.
target_link_libraries(vek2_core PUBLIC engine_label)
