#pragma once
#include <memory>

class CSegment;

using SegmentMaker = std::unique_ptr<CSegment> (*)();

// The kinds known to the model, by TypeTrack code. Kinds built outside this folder (the
// music segment) register their maker at start-up, before any segment is made.
void registerSegmentKind(int code, SegmentMaker maker);
// A new segment of the kind with its type set, before its defaults; null for a code that
// no kind is registered under.
std::unique_ptr<CSegment> makeSegmentOfKind(int code);
