#pragma once

// The node parsers of the engine widgets' 23 class names, which the first
// loader registers.
void registerEngineXmlParsers();

// The parsers of the game's seven scene node classes, which the game
// delegate registers at launch. A class this build does not have yet
// ("RVMagicSprite") gets a parser that skips its elements with a log line.
void registerGameXmlParsers();
