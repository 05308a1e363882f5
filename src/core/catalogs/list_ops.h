#pragma once
// Index-checked list edits shared by the three catalogs: an index outside the list makes
// each of them do nothing.

#include <cstddef>
#include <utility>
#include <vector>

namespace rizud::list_ops {

template <typename T> bool valid(const std::vector<T>& list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

template <typename T> void erase(std::vector<T>& list, int index)
{
    if (valid(list, index))
        list.erase(list.begin() + index);
}

template <typename T> void swap(std::vector<T>& list, int i, int j)
{
    if (valid(list, i) && valid(list, j) && i != j)
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
}

template <typename T> void moveUp(std::vector<T>& list, int index)
{
    if (valid(list, index) && index > 0)
        swap(list, index, index - 1);
}

template <typename T> void moveDown(std::vector<T>& list, int index)
{
    if (valid(list, index) && static_cast<size_t>(index) + 1 < list.size())
        swap(list, index, index + 1);
}

} // namespace rizud::list_ops
