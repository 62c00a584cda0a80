#pragma once

class COrvenView;
class CSegment;

// The commands on the selected segment, as the toolbar's Segments menu sends them: delete,
// copy and paste through the segment clipboard, colour, align to the segment above, and
// the fades.
class CSegmentCommands {
public:
    explicit CSegmentCommands(COrvenView& view) : view_(view) {}

    void OnDeleteSegment();
    void OnCopySegment();
    void OnPasteSegment();
    void OnSegmentColor();
    void OnAlignLeft();
    void OnAlignRight();
    void OnMatchAbove();
    // The fade dialog for the fade-in (0) or fade-out (1), or for the cross-fade when that
    // side overlaps its neighbour; refused while playing.
    void OnEditFade(int which);

    // The start (toStart) or end to the reference, or to the segment above when it is null;
    // returns the reference, or null after a refusal, which changes nothing.
    CSegment* alignSegment(bool toStart, CSegment* reference);

private:
    CSegment* selectedSegment() const;
    void finishAlignment(CSegment& segment, double start, double end);

    COrvenView& view_;
};

void mapSegmentCommands(COrvenView& view);
