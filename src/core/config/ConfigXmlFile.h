#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

// The loader behind the XML files read with rapidxml: the whole file as
// zero-terminated text, parsed in place.
namespace ConfigXmlFile {

// Reads the file at a full path (a compressed container is unpacked);
// false when it cannot be read.
bool load(const std::string& fullPath, std::vector<char>& buffer);

// Parses the buffer in place with the default flags, adding the terminating
// zero when it is missing; false (with a log line) when the text is
// malformed or nests deeper than the limit on outside input. `what` names
// the text in that line.
bool parseInPlace(rapidxml::xml_document<char>& document, std::vector<char>& buffer,
                  const char* what = "xml text");

} // namespace ConfigXmlFile
