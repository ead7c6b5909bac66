# The texture budget and sprite-sheet services extend the engine's caches.
foreach(dep engine_sprite engine_platform)
    if(TARGET ${dep})
        target_link_libraries(vek2_core PUBLIC ${dep})
    endif()
endforeach()
