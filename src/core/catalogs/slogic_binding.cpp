/*
 * Ties a logic channel to one setting of a SlogicCatalogBox by identifier. It holds the
 * identifier, the record that identifier currently resolves to, and its registration with at most
 * one box. A change of identifier or box resolves through the box's findSlogic once the box is
 * loaded, falling back to untitledSlogic(). Listeners hear only of real record changes.
 */
#include "catalogs/slogic_binding.h"

#include "catalogs/slogic_box.h"

namespace rizud {

namespace {

constexpr size_t kMaxIdLength = 32;

} // namespace

SlogicBinding::~SlogicBinding()
{
    if (m_box != nullptr)
        m_box->unregisterBinding(this);
}

void SlogicBinding::setSlogicId(const std::string& id)
{
    const std::string cut = id.substr(0, kMaxIdLength);
    // The comparison comes after cutting, so an identifier that differs only past 32 characters
    // changes nothing.
    if (cut == m_slogicId)
        return;
    m_slogicId = cut;
    if (m_box != nullptr && m_box->isLoaded())
        bindById();
}

void SlogicBinding::selectRecord(const TSlogicData& record)
{
    if (!(record == m_record)) {
        m_record = record;
        m_listeners.notify();
    }
    // The identifier follows the selected record, so a failed lookup leaves the untitled record's
    // SlogicID in place of the one searched for.
    m_slogicId = m_record.SlogicID;
}

void SlogicBinding::setSlogicBox(SlogicCatalogBox* box)
{
    if (box == m_box)
        return;
    if (m_box != nullptr)
        m_box->unregisterBinding(this);
    m_box = box;
    if (m_box == nullptr) {
        selectRecord(untitledSlogic());
        return;
    }
    m_box->registerBinding(this);
    if (m_box->isLoaded())
        bindById();
}

void SlogicBinding::bindById()
{
    m_slogicId = m_slogicId.substr(0, kMaxIdLength);
    const TSlogicData* found = m_box != nullptr ? m_box->findSlogic(m_slogicId) : nullptr;
    selectRecord(found != nullptr ? *found : untitledSlogic());
}

// Stores the identifier only, with no lookup and no notification.
void SlogicBinding::restoreBinding(const std::string& id)
{
    m_slogicId = id.substr(0, kMaxIdLength);
}

std::string SlogicBinding::hint() const
{
    return m_record.Hint.empty() ? untitledHint : m_record.Hint;
}

int SlogicBinding::addChangeListener(ChangeListeners::Callback callback)
{
    return m_listeners.add(std::move(callback));
}

void SlogicBinding::removeChangeListener(int id)
{
    m_listeners.remove(id);
}

// Called from the box's destructor, so it does not unregister, since the box is going away.
void SlogicBinding::boxDestroyed()
{
    m_box = nullptr;
    selectRecord(untitledSlogic());
}

} // namespace rizud
