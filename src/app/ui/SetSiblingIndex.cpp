/*
 * Places its object by the other's index as read before the move: 3 gives 2 or 4, while 0 stays at
 * 0.
 */
#include "app/ui/SetSiblingIndex.h"

#include <algorithm>

namespace app {

void SetSiblingIndex::SetToIndexBefore(const platform::GameObject& other) {
    gameObject().SetSiblingIndex(std::max(other.GetSiblingIndex() - 1, 0));
}

void SetSiblingIndex::SetToIndexAfter(const platform::GameObject& other) {
    gameObject().SetSiblingIndex(other.GetSiblingIndex() + 1);
}

}  // namespace app
