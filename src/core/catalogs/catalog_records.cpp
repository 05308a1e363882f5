/*
 * Builds the default and new-entry records the catalogs use. The untitled records are single
 * function-local constants handed out by reference. New sensors and logic-channel settings get a
 * fresh identifier from newRecordId, while the other new entries only get the ellipsis name.
 */
#include "catalogs/catalog_records.h"

#include "base/record_id.h"

namespace rizud {

CategorySet allCategories()
{
    // All 256 bits set, so every category ID is allowed.
    return CategorySet().set();
}

const TSensorData& untitledSensor()
{
    static const TSensorData record{};
    return record;
}

const TSlogicData& untitledSlogic()
{
    static const TSlogicData record{};
    return record;
}

TSensorData newSensor(uint8_t categoryId)
{
    TSensorData s;
    s.Name = kNewEntryName;
    s.SensorID = newRecordId();
    s.Category = categoryId;
    return s;
}

TCategoryData newCategory(uint8_t categoryId)
{
    TCategoryData c;
    c.Name = kNewEntryName;
    c.CategoryID = categoryId;
    return c;
}

TSlogicData newSlogic()
{
    TSlogicData s;
    s.Name = kNewEntryName;
    s.SlogicID = newRecordId();
    return s;
}

TOptionData newOption()
{
    TOptionData o;
    o.Name = kNewEntryName;
    return o;
}

TCtgrOptnData newOptionCategory()
{
    TCtgrOptnData c;
    c.Name = kNewEntryName;
    return c;
}

} // namespace rizud
