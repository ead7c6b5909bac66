#pragma once

#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

// The parser of physics joints in scene files: it builds no node of its
// own, so no class name is registered with it.
class PhysicalJointsXmlNodeParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
};
