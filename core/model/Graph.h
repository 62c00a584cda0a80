#pragma once
#include <list>
#include <mutex>
#include <vector>

class CArchive;

struct CDPoint {
    double x = 0.0; // normalised time, 0..1
    double y = 0.0; // normalised level, 0..1
    bool operator==(const CDPoint&) const = default;
};

// A hand-drawn automation curve over normalised time. The mixer thread evaluates it every
// frame while the curve editor changes it, so both point lists sit behind a lock.
class CGraph {
public:
    CGraph();
    CGraph(const CGraph&) = delete;
    CGraph& operator=(const CGraph&) = delete;
    virtual ~CGraph() = default;

    double evaluate(double t) const;
    void setConstant(double y);
    void reset();
    void insertPoint(const CDPoint& point);
    void removePoint(int index);
    void movePoint(int index, double x, double y);
    void setPoint(int index, const CDPoint& point);
    void getPoint(int index, CDPoint& point) const;
    int getPointCount() const;
    std::vector<CDPoint> getPoints() const;
    // Only for the smoothed copy's inspection by tests and drawing.
    int getSmoothedCount() const;
    void setSmooth(bool smooth);
    bool isSmooth() const;
    // Every point at one level: the curve is the same at every time.
    bool isFlat() const;
    void copyFrom(const CGraph& other);
    void rebuild();
    virtual void Serialize(CArchive& ar);

private:
    void rebuildLocked();

    mutable std::mutex lock_;
    int smooth_ = 0;
    std::vector<CDPoint> points_;
    std::vector<CDPoint> smoothed_;
};

void copyPointsToVector(const CGraph& graph, std::list<CDPoint>& out);
