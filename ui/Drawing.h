#pragma once

// The shared drawing functions of controls, panes and dialogs, on cairo.

#include "core/base/Colors.h"
#include "core/base/FadeCurves.h"
#include "core/model/Graph.h"
#include "platform/window/Dc.h"

#include <string>
#include <vector>

void setSourceColor(cairo_t* cr, const CColor& color, double alpha);
void pathRoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius);
void fillGradientRect(cairo_t* cr, double x0, double y0, double x1, double y1, const CColor& first,
                      const CColor& second, double alpha);
// Recolours what is drawn: every pixel takes the colour and keeps its own alpha.
void fillThroughMask(cairo_t* cr, double x, double y, double width, double height,
                     const CColor& color);
void blendSurfaceToDc(cairo_surface_t* surface, CDC* dc, const RECT& rect);

void paintBox(cairo_t* cr, double x, double y, double width, double height, const CColor& border,
              const CColorPair& fill, double borderWidth, double radius, double alpha);
void drawBox(CDC* dc, const RECT& rect, const CColor& border, const CColorPair& fill,
             double borderWidth, double radius, double alpha);
void drawBarBackground(CDC* dc, const RECT& rect, bool bottomLine);
void drawScrollBar(CDC* dc, const RECT& track, RECT thumb);
void drawLevelMeterBar(CDC* dc, double level, const RECT& rect, const CColor& background,
                       double borderWidth, const CColor& border, bool vertical,
                       bool squareRootScale);

void drawFadeCurve(CDC* dc, bool fadeOut, const RECT& rect, TypeFadeCurve curve,
                   const CColor& color, double lineWidth);
void drawGraphCurve(CDC* dc, const std::vector<CDPoint>& points,
                    const std::vector<CDPoint>& smoothed, const RECT& area, bool active,
                    const CColor& color, int selectedIndex, double lineWidth,
                    double pointLineWidth);

// A curve as drawGraphCurve takes it, for a curve drawn in two steps.
struct GraphCurveDrawing {
    std::vector<CDPoint> points;
    std::vector<CDPoint> smoothed;
    CRect area;
    bool active = false;
    CColor color;
    int selectedIndex = -1;
    double lineWidth = 0;
    double pointLineWidth = 0;
    bool operator==(const GraphCurveDrawing&) const = default;
};
// The first step: the dashed line through the points of a smoothed curve (nothing else).
void drawGraphCurveDashes(CDC* dc, const GraphCurveDrawing& curve);
// The second: the line and the point markers, those parts that reach the columns from x
// left to x right.
void paintGraphCurveBody(cairo_t* cr, const GraphCurveDrawing& curve, double left, double right);
// How far beyond its point a marker of the curve reaches, and a join of its line beyond
// its vertex.
double graphMarkerReach(const GraphCurveDrawing& curve);
double graphJoinReach(const GraphCurveDrawing& curve);
void drawPlayheadMarker(CDC* dc, int left, int top, int right, int bottom);
void drawSegmentBlock(CDC* dc, const RECT& rect, double fadeInWidth, double fadeOutWidth,
                      const CColor& segmentColor, bool selected);

void drawLine(CDC* dc, POINT from, POINT to, COLORREF color, int width);
bool drawImageFile(CDC* dc, const std::string& path, POINT topLeft, int width);
