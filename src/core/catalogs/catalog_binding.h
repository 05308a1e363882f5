#pragma once
// One channel's binding to a record of a catalog component: its slot in the component, the
// record's identifier, a private copy of the bound record (the untitled record when none) and
// the change listeners. The sensor and the logic-channel bindings are this one class over
// their own component and record; a kind adds only how it looks a record up.

#include "catalogs/catalog_records.h"
#include "catalogs/change_listeners.h"
#include "catalogs/setup_file.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

// What the binding needs to know of a record kind.
template <typename Record> struct CatalogRecordTraits;

template <> struct CatalogRecordTraits<TSensorData> {
    static TSensorData untitled() { return untitledSensor(); }
    static const std::string& id(const TSensorData& r) { return r.SensorID; }
};

template <> struct CatalogRecordTraits<TSlogicData> {
    static TSlogicData untitled() { return untitledSlogic(); }
    static const std::string& id(const TSlogicData& r) { return r.SlogicID; }
};

template <typename Box, typename Record> class CatalogBinding {
public:
    using Traits = CatalogRecordTraits<Record>;
    // Identifiers are string[32] in every file that holds them.
    static constexpr size_t kMaxIdLength = 32;

    CatalogBinding() = default;
    virtual ~CatalogBinding()
    {
        if (m_box != nullptr)
            m_box->unregisterBinding(this);
    }
    CatalogBinding(const CatalogBinding&) = delete;
    CatalogBinding& operator=(const CatalogBinding&) = delete;

    // The channel's slot, 1-based and unique within one box; 0 = give me the next free one.
    uint32_t order() const { return m_order; }
    void setOrder(uint32_t order) { m_order = order; }

    const std::string& id() const { return m_id; }
    // Before the box has loaded (or without a box) only stores the identifier; otherwise
    // looks it up. The identifier it already has changes nothing.
    void setId(const std::string& id)
    {
        const std::string cut = id.substr(0, kMaxIdLength);
        if (cut == m_id)
            return;
        m_id = cut;
        if (m_box != nullptr && m_box->isLoaded())
            bindById();
    }

    // The bound record; its identifier is empty when nothing is bound.
    const Record& record() const { return m_record; }
    // Makes the record current (raising the change listeners unless it equals the current
    // one) and takes its identifier.
    void selectRecord(const Record& record)
    {
        if (!(record == m_record)) {
            m_record = record;
            m_listeners.notify();
        }
        m_id = Traits::id(m_record);
    }

    Box* box() const { return m_box; }
    void setBox(Box* box)
    {
        if (box == m_box)
            return;
        if (m_box != nullptr)
            m_box->unregisterBinding(this);
        m_box = box;
        if (m_box == nullptr) {
            selectRecord(Traits::untitled());
            return;
        }
        m_box->registerBinding(this);
        if (m_box->isLoaded())
            bindById();
    }

    // Looks the current identifier up again; a record that is gone or not accepted any more
    // is dropped (untitled record, empty identifier).
    void bindById()
    {
        m_id = m_id.substr(0, kMaxIdLength);
        const Record* found = m_box != nullptr ? lookUp(*m_box, m_id) : nullptr;
        selectRecord(found != nullptr ? *found : Traits::untitled());
    }

    // The setup file's entry for this binding, and one taken from it: stored as is, bound
    // later by the box's change announcement.
    virtual SetupEntry setupEntry() const { return {m_order, m_id}; }
    virtual void restoreBinding(const SetupEntry& entry)
    {
        m_id = entry.id.substr(0, kMaxIdLength);
    }

    // The hint to show: the record's, or untitledHint when the record has none.
    std::string hint() const { return m_record.Hint.empty() ? untitledHint : m_record.Hint; }
    std::string untitledHint;

    int addChangeListener(ChangeListeners::Callback callback)
    {
        return m_listeners.add(std::move(callback));
    }
    void removeChangeListener(int id) { m_listeners.remove(id); }

protected:
    // The visible record of the box with this identifier that this binding accepts.
    virtual const Record* lookUp(const Box& box, const std::string& id) const = 0;

private:
    friend Box;
    void boxDestroyed()
    {
        m_box = nullptr;
        selectRecord(Traits::untitled());
    }

    uint32_t m_order = 0;
    std::string m_id;
    Record m_record = Traits::untitled();
    Box* m_box = nullptr;
    ChangeListeners m_listeners;
};

// The bindings a catalog box has registered, in registration order (channel order).
template <typename Binding> class CatalogBindingList {
public:
    const std::vector<Binding*>& items() const { return m_items; }
    bool empty() const { return m_items.empty(); }

    // A binding without a slot takes the next one after the largest in use.
    void add(Binding* binding)
    {
        if (binding->order() == 0) {
            uint32_t largest = 0;
            for (const Binding* b : m_items)
                largest = std::max(largest, b->order());
            binding->setOrder(largest + 1);
        }
        m_items.push_back(binding);
    }
    void remove(Binding* binding) { std::erase(m_items, binding); }

    // A binding may unregister while the list is walked: each walk uses a copy.
    void rebindAll() const
    {
        const auto items = m_items;
        for (Binding* b : items)
            b->bindById();
    }
    // Entries match bindings by slot, not by position.
    void restore(const std::vector<SetupEntry>& entries) const
    {
        for (const SetupEntry& e : entries)
            for (Binding* b : m_items)
                if (b->order() == e.order) {
                    b->restoreBinding(e);
                    break;
                }
    }
    std::vector<SetupEntry> entries() const
    {
        std::vector<SetupEntry> out;
        for (const Binding* b : m_items)
            out.push_back(b->setupEntry());
        return out;
    }
    // The box is going away: every binding falls back to the untitled record.
    template <typename Detach> void releaseAll(Detach detach)
    {
        const auto items = m_items;
        m_items.clear();
        for (Binding* b : items)
            detach(b);
    }

private:
    std::vector<Binding*> m_items;
};

} // namespace rizud
