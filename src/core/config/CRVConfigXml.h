#pragma once

#include "src/core/config/CRVConfigParser.h"

#include <rapidxml/rapidxml.hpp>

#include <vector>

// Reads configuration XML: a root "config", groups, and items inside the
// groups whose child elements are type-prefixed keys.
class CRVConfigXml : public CRVConfigParser {
public:
    static CRVConfigXml* share();
    static void purge();

    bool parse(const char* path, int depth, void* user, ItemCallback callback) override;
    bool travelData(const char* name, void* item, FillCallback fill) override;

    // The walk over text already in memory; the buffer is parsed in place
    // and must end with a zero byte.
    bool parseBuffer(std::vector<char>& buffer, int depth, void* user, ItemCallback callback);

private:
    using Node = rapidxml::xml_node<char>;

    void walk(Node* parent, int level);
    void loadItem(Node* element, const char* name, void* item, FillCallback fill);
    void deliverKey(Node* key, const char* itemName, void* item, FillCallback fill);

    Node* m_pCurrent = nullptr;
};
