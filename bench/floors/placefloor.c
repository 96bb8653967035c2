/* The floor of `ringblocker-cli place TRACK PX PY -o OUT`: read the track,
 * append 168 bytes (one block's records) and write it the safe way. */
#include "floorfiles.h"

static unsigned char track[1000000 + 168];

int main(int argc, char** argv) {
    if (argc != 6) {
        return 2;
    }
    size_t length = floor_read(argv[1], track, 1000000);
    memset(track + length, atoi(argv[2]) & 0xFF, 168);
    floor_replace(argv[5], track, length + 168);
    return 0;
}
