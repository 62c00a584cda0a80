#include "core/engine/PlayOrder.h"

#include "core/base/Random.h"

#include <numeric>
#include <utility>

void shufflePlayOrder(std::vector<int>& order) {
    const int n = static_cast<int>(order.size());
    const int remembered = order.back();
    std::iota(order.begin(), order.end(), 0);
    for (int k = 0; k < n / 2; ++k) {
        const int a = getRandomInt(n);
        const int b = getRandomInt(n);
        std::swap(order[a], order[b]);
    }
    if (n > 1 && order[0] == remembered)
        std::swap(order[0], order[1 + getRandomInt(n - 1)]);
}
