#pragma once
#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

class CArchive;

// The most points a curve holds: the curve editor adds a point while a curve has at most
// 250. Smoothing multiplies the points by 16, so a stored curve beyond it is refused.
inline constexpr int kMaxGraphPoints = 251;

struct CDPoint {
    double x = 0.0; // normalised time, 0..1
    double y = 0.0; // normalised level, 0..1
    bool operator==(const CDPoint&) const = default;
};

// Levels lie in [0, kMaxGraphLevel]: 1 and the lift CSmartProperty::setValue gives a flat
// curve, which a property at its maximum has in every stored file.
inline constexpr double kGraphLevelLift = 0.0001;
inline constexpr double kMaxGraphLevel = 1.0 + kGraphLevelLift;

// Time limited to [0, 1] and the level to [0, kMaxGraphLevel]: a level beyond would make
// the mixer loud or infinite.
CDPoint limitGraphPoint(const CDPoint& point);

// A hand-drawn automation curve over normalised time. The mixer thread evaluates it every
// frame while the curve editor changes it, so readers never wait: every edit publishes a
// new immutable version through an atomic pointer, and a replaced version is filled again
// only once no reader can still hold it. A curve is made at the version that every new
// curve shares and edits two versions of its own in turn, so that making a curve, setting
// it and loading it (a session has hundreds) allocates no version; more are allocated only
// while readers hold both.
class CGraph {
public:
    CGraph();
    CGraph(const CGraph&) = delete;
    CGraph& operator=(const CGraph&) = delete;
    virtual ~CGraph();

    double evaluate(double t) const;
    // values[k] = evaluate(t[k]), all from one version: cheaper for a run of readings.
    void evaluateMany(const double* t, double* values, std::size_t count) const;
    void setConstant(double y);
    void reset();
    void insertPoint(const CDPoint& point);
    void removePoint(int index);
    void movePoint(int index, double x, double y);
    void setPoint(int index, const CDPoint& point);
    // Replaces every point at once, keeping the smoothing, so the mixer never reads a half
    // rewritten list. Refused (false) for fewer than two or more than kMaxGraphPoints
    // points or a number that is not finite; each point is limited like any other.
    bool setPoints(const std::vector<CDPoint>& points);
    void getPoint(int index, CDPoint& point) const;
    int getPointCount() const;
    std::vector<CDPoint> getPoints() const;
    // Only for the smoothed copy's inspection by tests and drawing.
    int getSmoothedCount() const;
    // Empty unless the curve is smoothed.
    std::vector<CDPoint> getSmoothedPoints() const;
    void setSmooth(bool smooth);
    bool isSmooth() const;
    // Every point at one level: the curve is the same at every time.
    bool isFlat() const;
    void copyFrom(const CGraph& other);
    void rebuild();
    virtual void Serialize(CArchive& ar);

private:
    struct Version {
        int smooth = 0;
        std::vector<CDPoint> points;
        std::vector<CDPoint> smoothed; // empty unless smoothing applies
    };
    class Reading;
    static double valueAt(const Version& version, double t);
    friend class CGraphTestAccess;

    // Copies the current version, lets change edit the copy (false: nothing to do) and
    // publishes it.
    template <typename Change> void edit(Change change);
    // Like edit, but change fills the whole version itself.
    template <typename Fill> void fill(Fill change);
    // With the writers' lock: a version that is neither current nor possibly held by a
    // reader.
    Version& unused();
    bool inUse(const Version& version) const;
    // With the writers' lock: builds the smoothed copy and makes next current.
    void publish(Version& next);
    // With the writers' lock and no reader counted: every replaced version is free again.
    void reclaim();
    // Half level at every time, shared by every curve and never changed.
    static const Version& unedited();

    std::atomic<const Version*> current_;
    // Readers between taking the current version and letting it go.
    mutable std::atomic<int> readers_ = 0;
    // Orders the writers (user-interface thread); a reader never takes it.
    std::mutex writeLock_;
    std::array<Version, 2> own_;
    // Replaced while a reader could still hold them.
    std::vector<const Version*> retired_;
    // Made when a reader held both of own_; freed again once none is counted.
    std::vector<std::unique_ptr<Version>> extra_;
};

void copyPointsToVector(const CGraph& graph, std::list<CDPoint>& out);
