# The utilities convert between scripts and engine nodes.
if(TARGET engine_scene)
    target_link_libraries(vek2_core PUBLIC engine_scene)
endif()
