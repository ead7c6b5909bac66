# Audio: the studio stand-in, the engine's simple audio player and file
# utilities, the script binding for the sound catalogue, and rapidxml for
# the sound tables.
find_path(VEK2_AUDIO_RAPIDXML_DIR rapidxml/rapidxml.hpp REQUIRED)
target_include_directories(vek2_core SYSTEM PUBLIC "${VEK2_AUDIO_RAPIDXML_DIR}")
target_link_libraries(vek2_core PUBLIC vek2_studio engine_audio engine_platform vek2_binding)
