#pragma once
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
// new immutable version through an atomic pointer, and a replaced version is freed (or
// kept for the next edit to fill) once no reader can still hold it.
class CGraph {
public:
    CGraph();
    CGraph(const CGraph&) = delete;
    CGraph& operator=(const CGraph&) = delete;
    virtual ~CGraph();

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
    struct Version {
        int smooth = 0;
        std::vector<CDPoint> points;
        std::vector<CDPoint> smoothed; // empty unless smoothing applies
    };
    class Reading;
    friend class CGraphTestAccess;

    // Copies the current version, lets change edit the copy (false: nothing to do) and
    // publishes it.
    template <typename Change> void edit(Change change);
    // Like edit, but change fills the whole version itself.
    template <typename Fill> void fill(Fill change);
    // With the writers' lock: builds the smoothed copy, makes next current and frees the
    // replaced versions that no reader can hold any more.
    void publish(std::unique_ptr<Version> next);

    std::atomic<const Version*> current_ = nullptr;
    // Readers between taking the current version and letting it go.
    mutable std::atomic<int> readers_ = 0;
    // Orders the writers (user-interface thread); a reader never takes it.
    std::mutex writeLock_;
    std::unique_ptr<Version> owned_;
    std::vector<std::unique_ptr<Version>> retired_;
    // A replaced version no reader holds: the next edit fills it, so that steady editing
    // (and loading, which sets every property) does not allocate.
    std::unique_ptr<Version> spare_;
};

void copyPointsToVector(const CGraph& graph, std::list<CDPoint>& out);
