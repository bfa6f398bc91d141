#pragma once
// A stable sort that needs no buffer (insertion sort), for the short lists sorted every frame
// (canvases, 2D painters), where std::stable_sort would take memory from the heap each time.
//
//   StableSortInPlace(canvases, [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T, class Less>
void StableSortInPlace(std::vector<T>& items, Less less) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        for (std::size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
    }
}

}  // namespace engine
