#include "VideoJobBench.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--replace" || mode == "--extract")
        return runVideoJobBench(mode);
    std::fprintf(stderr, "usage: orven-video-bench --replace | --extract\n");
    return 2;
}
