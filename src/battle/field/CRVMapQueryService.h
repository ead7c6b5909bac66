#pragma once

// The spatial query service of a battle map: the units' subsystem makes
// it over the map's dynamic tree (CRVBattleUnitServices::createQueryService)
// and answers its queries; the map owns it, from its construction to its
// destruction, and destroys it before the tree.
class CRVMapQueryService {
public:
    virtual ~CRVMapQueryService() = default;
};
