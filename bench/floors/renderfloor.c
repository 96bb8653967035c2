/* The floor of `ringblocker-cli render TRACK OUT`: read the track, write
 * 1 MB (more than a BMP preview's 860,214 bytes) the safe way. */
#include "floorfiles.h"

static unsigned char track[1000000];
static unsigned char image[1 << 20];

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    size_t length = floor_read(argv[1], track, sizeof track);
    memset(image, (int)(length & 0xFF), sizeof image);
    floor_replace(argv[2], image, sizeof image);
    return 0;
}
