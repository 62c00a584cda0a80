#include "core/engine/PlItemLoop.h"

bool CPlItem::openFile(const std::string& path, unsigned rate, bool loop) {
    path_ = path;
    framesRead_ = 0;
    open_ = reader_.open(path, rate, loop, true);
    return open_;
}

bool CPlItem::readFrame(float frame[2]) {
    ++framesRead_;
    return reader_.readFrame(frame);
}

void CPlItem::close() {
    reader_.close();
    open_ = false;
}
