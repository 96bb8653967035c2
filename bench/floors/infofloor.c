/* The floor of `ringblocker-cli info TRACK`: read the track, print a few
 * lines about it. */
#include "floorfiles.h"

static unsigned char track[1000000];

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    size_t length = floor_read(argv[1], track, sizeof track);
    printf("length: %zu\nfirst byte: %u\nlast byte: %u\nloads: yes\n", length, track[0],
           length ? track[length - 1] : 0U);
    return 0;
}
