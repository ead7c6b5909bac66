#pragma once

// The node parsers of the engine widgets' 23 class names, which the first
// loader registers.
void registerEngineXmlParsers();

// The parsers of the game's seven scene node classes, which the game
// delegate registers at launch.
void registerGameXmlParsers();
