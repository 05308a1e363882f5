#pragma once
// A list of callbacks raised on a change, in the order they were added.

#include <functional>
#include <utility>
#include <vector>

namespace rizud {

class ChangeListeners {
public:
    using Callback = std::function<void()>;

    // Returns an id for remove().
    int add(Callback callback)
    {
        m_items.emplace_back(++m_lastId, std::move(callback));
        return m_lastId;
    }

    void remove(int id)
    {
        std::erase_if(m_items, [id](const auto& item) { return item.first == id; });
    }

    // A listener may add or remove listeners while it runs; the call uses the list as it was.
    void notify() const
    {
        const auto items = m_items;
        for (const auto& item : items)
            item.second();
    }

private:
    std::vector<std::pair<int, Callback>> m_items;
    int m_lastId = 0;
};

} // namespace rizud
