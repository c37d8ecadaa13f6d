#include "play/solvecrew.h"

#include <algorithm>
#include <cstdlib>

namespace twoply::solving {

// The move numbers of a game nearest the centre first (a drop game's best
// move is most often there), ties to the left.
std::vector<int> centreFirst(int count) {
    std::vector<int> numbers;
    for (int number = 1; number <= count; ++number) {
        numbers.push_back(number);
    }
    std::stable_sort(numbers.begin(), numbers.end(), [count](int a, int b) {
        return std::abs(2 * a - count - 1) < std::abs(2 * b - count - 1);
    });
    return numbers;
}

}  // namespace twoply::solving
