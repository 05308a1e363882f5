#pragma once
// The logic channel's binding to a setting of the logic-channel catalog.

#include "catalogs/catalog_binding.h"
#include "catalogs/slogic_box.h"

namespace rizud {

class SlogicBinding : public CatalogBinding<SlogicCatalogBox, TSlogicData> {
public:
    bool hasPulseDetector = false; // lioPulseDetector

protected:
    const TSlogicData* lookUp(const SlogicCatalogBox& box, const std::string& id) const override
    {
        return box.findSlogic(id);
    }
};

} // namespace rizud
