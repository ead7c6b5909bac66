# The system library reaches the director, the texture cache, the keyword
# filter and the Java shell.
foreach(dep engine_director engine_sprite platform_jni)
    if(TARGET ${dep})
        target_link_libraries(vek2_core PUBLIC ${dep})
    endif()
endforeach()
