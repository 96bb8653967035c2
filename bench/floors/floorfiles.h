/* What every floor program shares: reading a whole file, and replacing a
 * file the way ringblocker-cli does (a temporary file beside it, written,
 * fsynced, renamed over the target, the folder fsynced). Plain C, no error
 * handling beyond giving up: these programs only set the pace. */
#ifndef FLOORFILES_H
#define FLOORFILES_H

#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static size_t floor_read(const char* path, unsigned char* buffer, size_t capacity) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        exit(1);
    }
    ssize_t n = read(fd, buffer, capacity);
    close(fd);
    if (n < 0) {
        exit(1);
    }
    return (size_t)n;
}

static void floor_replace(const char* target, const unsigned char* bytes, size_t length) {
    char temp[4096];
    char folder[4096];
    snprintf(temp, sizeof temp, "%s.floor-tmp", target);
    snprintf(folder, sizeof folder, "%s", target);
    int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, bytes, length) != (ssize_t)length || fsync(fd) != 0) {
        exit(1);
    }
    close(fd);
    if (rename(temp, target) != 0) {
        exit(1);
    }
    int dir = open(dirname(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

#endif
