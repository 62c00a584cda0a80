#pragma once
#include <memory>

class CSegment;

using SegmentMaker = std::unique_ptr<CSegment> (*)();

// The kinds known to the model, by TypeTrack code. Registering replaces a kind's maker
// (null removes the kind), before any segment of it is made.
void registerSegmentKind(int code, SegmentMaker maker);
// A new segment of the kind with its type set, before its defaults; null for a code that
// no kind is registered under.
std::unique_ptr<CSegment> makeSegmentOfKind(int code);
