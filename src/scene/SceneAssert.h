#pragma once

// Failed checks of the scene loader and of its node parsers, reported with
// the source names the game's error reports have always carried.
inline constexpr const char* kLoaderSource = "Classes/GameCode/LevelEditorImplement/ZRNLevelLoader";
inline constexpr const char* kParserSource = "Classes/GameCode/LevelEditorImplement/EngineXmlParser";

// A failed check (when the condition is false): the engine's assertion
// report under the source name; execution goes on.
void sceneAssert(bool condition, const char* message, const char* source, const char* function, int line);

#define SCENE_LOADER_ASSERT(cond, msg)                                                                       \
    sceneAssert(static_cast<bool>(cond), (msg), kLoaderSource, __func__, __LINE__)
#define SCENE_PARSER_ASSERT(cond, msg)                                                                       \
    sceneAssert(static_cast<bool>(cond), (msg), kParserSource, __func__, __LINE__)
