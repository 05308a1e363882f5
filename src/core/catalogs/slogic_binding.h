#pragma once
// The logic channel's binding to a setting of the logic-channel catalog.

#include "catalogs/catalog_records.h"
#include "catalogs/change_listeners.h"

#include <cstdint>
#include <string>

namespace rizud {

class SlogicCatalogBox;

class SlogicBinding {
public:
    SlogicBinding() = default;
    ~SlogicBinding();
    SlogicBinding(const SlogicBinding&) = delete;
    SlogicBinding& operator=(const SlogicBinding&) = delete;

    uint32_t slogicOrder() const { return m_slogicOrder; }
    void setSlogicOrder(uint32_t order) { m_slogicOrder = order; }

    const std::string& slogicId() const { return m_slogicId; }
    void setSlogicId(const std::string& id);

    const TSlogicData& record() const { return m_record; }
    void selectRecord(const TSlogicData& record);

    SlogicCatalogBox* slogicBox() const { return m_box; }
    void setSlogicBox(SlogicCatalogBox* box);

    // A hidden or deleted setting is dropped (untitled record, empty identifier).
    void bindById();
    void restoreBinding(const std::string& id);

    std::string hint() const;
    std::string untitledHint;
    bool hasPulseDetector = false; // lioPulseDetector

    int addChangeListener(ChangeListeners::Callback callback);
    void removeChangeListener(int id);

private:
    friend class SlogicCatalogBox;
    void boxDestroyed();

    uint32_t m_slogicOrder = 0;
    std::string m_slogicId;
    TSlogicData m_record = untitledSlogic();
    SlogicCatalogBox* m_box = nullptr;
    ChangeListeners m_listeners;
};

} // namespace rizud
