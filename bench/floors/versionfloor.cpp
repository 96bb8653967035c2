// The floor of `ringblocker-cli --version`: a plain C++ program's start,
// one line through the C++ streams.
#include <iostream>

int main() {
    std::cout << "floor 1\n";
    return 0;
}
