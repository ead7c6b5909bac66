#pragma once

// The node parsers of the engine widgets' 23 class names, which the first
// loader registers.
void registerEngineXmlParsers();

// The parsers of the game's seven scene node classes, which the game
// delegate registers at launch. Classes this build does not have yet
// ("RVMagicSprite", "CRVDispatch", "CRVWakeButton") get a parser that
// skips their elements with a log line.
void registerGameXmlParsers();
