#include "core/engine/AudioMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "core/base/TimeTexts.h"
#include "core/engine/EngineMessage.h"
#include "core/engine/SessionStepper.h"
#include "core/engine/SoundBreathwork.h"
#include "core/engine/SoundMusic.h"
#include "core/engine/SoundMusicExt.h"
#include "core/engine/SoundNatureBG.h"
#include "core/engine/SoundNoise.h"
#include "core/engine/SoundSuggestions.h"
#include "core/engine/SoundTone.h"
#include "core/engine/SpanKernels.h"
#include "core/model/FrameCount.h"
#include "core/model/Graph.h"
#include "core/model/Tracks.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/PlaybackStream.h"
#include "platform/audio/RealtimeThread.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/ThreadClock.h"

namespace {

// How long before its start a segment is prepared while playing.
constexpr unsigned kPrepareAheadSeconds = 5;

using SteadyClock = std::chrono::steady_clock;

float secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<float>(SteadyClock::now() - start).count();
}

std::uint64_t steadyMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}
// 8 KiB of stereo frames.
constexpr unsigned kMixPieceFrames = 1024;
} // namespace

constexpr std::size_t kFrameBytes = 2 * sizeof(float);

CAudioMixer::CAudioMixer() = default;

CAudioMixer::~CAudioMixer() {
    stopPlayback();
}

bool CAudioMixer::fail(const std::string& text, const std::string& details) {
    errorText_ = details.empty() ? text : text + "\n" + details;
    stopThread();
    freeLanes();
    showEngineMessage({kAudioMixerCaption, text, details});
    return false;
}

std::unique_ptr<CSound> CAudioMixer::createSound(int trackKind) {
    switch (trackKind) {
    case TypeTrack::Voice:
        return std::make_unique<CSoundSuggestions>();
    case TypeTrack::Music:
        return std::make_unique<CSoundMusic>();
    case TypeTrack::Nature:
        return std::make_unique<CSoundNatureBG>();
    case TypeTrack::Tone:
        return std::make_unique<CSoundTone>();
    case TypeTrack::Breathwork:
        return std::make_unique<CSoundBreathwork>();
    case TypeTrack::ExternalAudio:
        return std::make_unique<CSoundMusicExt>();
    case TypeTrack::Noise:
        return std::make_unique<CSoundNoise>();
    default:
        return nullptr;
    }
}

void CAudioMixer::computeEndFrame() {
    double latest = 0.0;
    for (int t = 0; t < tracks_->getCount(); ++t) {
        const CSegments& segments = tracks_->getTrack(t).segments;
        for (int s = 0; s < segments.getCount(); ++s) {
            latest = std::max(latest, segments.getSegment(s)->end);
        }
    }
    // Never past the session's own end, whatever a segment claims.
    endFrame_ = toFrameCount(std::min(latest, 1.0) * sessionLength_ * sampleRate_, totalFrames_);
}

bool CAudioMixer::createLanes() {
    const int trackCount = tracks_->getCount();
    try {
        laneCount_ = 2 * trackCount;
        lanes_ = std::make_unique<CMixerLane[]>(static_cast<std::size_t>(laneCount_));
        laneOrder_.clear();
        laneOrder_.reserve(static_cast<std::size_t>(laneCount_));
    } catch (const std::bad_alloc&) {
        laneCount_ = 0;
        return fail("Failed to create the mixer internal tracks.");
    }
    for (int t = 0; t < trackCount; ++t) {
        const CTrack& track = tracks_->getTrack(t);
        const bool audible = tracks_->isTrackAudible(t);
        for (int s = 0; s < track.segments.getCount(); ++s) {
            lanes_[2 * t + s % 2].segments.push_back(track.segments.getSegment(s));
        }
        for (int l = 2 * t; l < 2 * t + 2; ++l) {
            CMixerLane& lane = lanes_[l];
            lane.active = audible && lane.count() > 0;
            // Lanes without segments never render, so they need no generator, block or
            // effects (whose delay memory an export would clear for nothing).
            if (lane.count() > 0) {
                lane.sound = createSound(track.type);
                if (!lane.sound) {
                    return fail("Failed to allocate a mixer memory sound object.");
                }
                lane.streamed = loaderPrepares_ && lane.sound->streamsFiles();
                lane.playingSlot = -1;
                if (!createPreparedSounds(lane, track.type)) {
                    return fail("Failed to allocate a mixer memory sound object.");
                }
                try {
                    lane.block.assign(2 * kMixerBlockFrames, 0.0f);
                    lane.effects = std::make_unique<CEffectsChain>();
                    lane.effects->prepare(sampleRate_);
                    createSteppers(lane);
                    laneOrder_.push_back(l);
                } catch (const std::bad_alloc&) {
                    return fail("Failed to allocate a mixer memory track block.");
                }
            }
            lane.index = -1;
            lane.prepared = -1;
            locateSegment(lane);
            lane.needsInit = true;
            publishWanted(lane);
            lane.frame = startFrame_;
            lane.random = currentRandomStream();
        }
    }
    std::stable_partition(laneOrder_.begin(), laneOrder_.end(), [this](int l) {
        return tracks_->getTrack(l / 2).type == TypeTrack::Music;
    });
    return true;
}

bool CAudioMixer::createPreparedSounds(CMixerLane& lane, int trackKind) const {
    if (!loaderPrepares_) {
        lane.sound->prepareRun(sampleRate_, lane.segments);
        return true;
    }
    if (!lane.streamed) {
        // The first segment plays on the spare, which the loader prepares.
        lane.spare = createSound(trackKind);
        if (lane.spare) {
            lane.spare->prepareRun(sampleRate_, lane.segments);
        }
        return lane.spare != nullptr;
    }
    for (std::size_t slot = 0; slot < lane.producers.size(); ++slot) {
        lane.producers[slot] = createSound(trackKind);
        lane.sources[slot] = std::make_unique<CFrameSource>();
        if (!lane.producers[slot]) {
            return false;
        }
        lane.producers[slot]->setQuickStart();
    }
    lane.producers[0]->prepareRun(sampleRate_, lane.segments);
    return true;
}

void CAudioMixer::createSteppers(CMixerLane& lane) const {
    const auto rate = static_cast<int>(sampleRate_);
    if (brainwaveCurve_) {
        lane.brainwaves = std::make_unique<CBrainwavesGlobal>();
        lane.brainwaves->setGraph(brainwaveCurve_);
        lane.brainwaves->start(startFrame_, rate, totalFrames_);
    }
    if (bilateralCurve_) {
        lane.bilateral = std::make_unique<CBilateralGlobal>();
        lane.bilateral->setGraph(bilateralCurve_);
        lane.bilateral->start(startFrame_, rate, totalFrames_);
    }
}

void CAudioMixer::locateSegment(CMixerLane& lane) {
    for (int i = 0; i < lane.count(); ++i) {
        const CSegment* segment = lane.segments[i];
        if ((startFraction_ >= segment->start && startFraction_ < segment->end) ||
            segment->start >= startFraction_) {
            lane.index = i;
            lane.startFrame = toFrameCount(totalFrames_ * segment->start, totalFrames_);
            lane.endFrame = toFrameCount(totalFrames_ * segment->end, totalFrames_);
            return;
        }
    }
}

void CAudioMixer::nextSegment(CMixerLane& lane) {
    ++lane.index;
    if (lane.hasCurrentSegment()) {
        const CSegment* segment = lane.segments[lane.index];
        lane.startFrame = toFrameCount(totalFrames_ * segment->start, totalFrames_);
        lane.endFrame = toFrameCount(totalFrames_ * segment->end, totalFrames_);
        lane.needsInit = true;
    }
    publishWanted(lane);
}

void CAudioMixer::publishWanted(CMixerLane& lane) {
    const int wanted = lane.needsInit ? lane.index : lane.index + 1;
    lane.wanted.store(wanted >= 0 && wanted < lane.count() ? wanted : -1,
                      std::memory_order_release);
}

bool CAudioMixer::takePrepared(CMixerLane& lane) {
    const int prepared = lane.prepared.load(std::memory_order_acquire);
    if (prepared < 0) {
        return false;
    }
    // A segment passed over while the lane was muted: the loader prepares the current one.
    if (prepared != lane.index) {
        lane.prepared.store(-1, std::memory_order_release);
        return false;
    }
    if (lane.streamed) {
        const int slot = lane.preparedSlot.load(std::memory_order_relaxed);
        CFrameSource& source = *lane.sources[static_cast<std::size_t>(slot)];
        const FrameCount position = lane.frame - lane.startFrame;
        lane.sound->setSource(
            &source, position > source.startPosition ? position - source.startPosition : 0);
        lane.playingSlot.store(slot, std::memory_order_release);
    } else {
        std::swap(lane.sound, lane.spare);
    }
    lane.prepared.store(-1, std::memory_order_release);
    return true;
}

void CAudioMixer::freeLanes() {
    loader_.stop();
    pool_.stop();
    lanes_.reset();
    laneCount_ = 0;
    run_.reset();
}

bool CAudioMixer::prepare(const CMixerStartParams& params, bool playing) {
    stopPlayback();
    loaderPrepares_ = playing;
    errorText_.clear();
    if (!params.tracks) {
        return fail("Failed to create the mixer internal tracks.");
    }
    stop_ = false;
    tracks_ = params.tracks;
    run_.emplace(*tracks_);
    sampleRate_ = params.sampleRate;
    sessionLength_ = params.sessionLength;
    startFraction_ = std::clamp(params.startFraction, 0.0, 1.0);
    totalFrames_ = static_cast<FrameCount>(sampleRate_) * sessionLength_;
    startFrame_ = currentFrame_ = blockStart_ =
        toFrameCount(std::floor(sessionLength_ * startFraction_ * sampleRate_), totalFrames_);
    computeEndFrame();
    brainwaveCurve_ = params.brainwaveCurve;
    bilateralCurve_ = params.bilateralCurve;
    masterCurve_ = params.masterCurve;
    errorWindow_ = params.errorWindow;
    failure_ = {};
    stoppedFailureText_.clear();
    error_ = false;
    return createLanes();
}

bool CAudioMixer::startExport(const CMixerStartParams& params) {
    if (!prepare(params, false)) {
        return false;
    }
    exporting_ = true;
    running_ = currentFrame_ < endFrame_;
    startLaneThreads(params.renderThreads);
    return true;
}

void CAudioMixer::startLaneThreads(int threads) {
    const int processors = platform::system::usableProcessorCount();
    const int count =
        std::min(threads > 0 ? threads : processors, static_cast<int>(laneOrder_.size()));
    if (count < 2) {
        return;
    }
    // Without its workers the export renders on the caller alone, with the same frames.
    pool_.start(count, [this](int task) {
        renderLaneOfBlock(lanes_[laneOrder_[static_cast<std::size_t>(task)]], poolFrames_);
    });
}

bool CAudioMixer::startPlayback(const CMixerStartParams& params) {
    if (!prepare(params, true)) {
        return false;
    }
    playhead_ = startFrame_;
    if (!loader_.start(lanes_.get(), laneCount_, playhead_,
                       FrameCount{kPrepareAheadSeconds} * sampleRate_,
                       [this](const CMixerLane& lane, int segment) {
                           return makeBinding(lane, segment, startFrame_);
                       })) {
        return fail("Failed to start the mixer thread.");
    }
    started_.reset();
    request_.reset();
    done_.reset();
    blockTimes_.clear();
    try {
        thread_ = std::thread([this] { mixerThreadProc(); });
    } catch (const std::system_error&) {
        return fail("Failed to start the mixer thread.");
    }
    started_.wait();
    lastHeardBytes_ = 0;
    lastHeardMoveMs_ = 0;
    publishPosition(sessionLength_ * startFraction_, false, steadyMs());
    namespace audio = platform::audio;
    const audio::StreamFormat format{sampleRate_, 2, audio::SampleFormat::Float32};
    stream_ = audio::PlaybackStream::create(
        format, [this](void* buffer, std::size_t bytes) { return mixerStreamProc(buffer, bytes); });
    if (!stream_ || !stream_->play()) {
        const int code = audio::getLastErrorCode();
        stream_.reset();
        return fail("Failed to create a playback stream.",
                    formatStdString("Please check the playback device or set the correct device "
                                    "in the Options window.\n\nError code = %d",
                                    code));
    }
    feederStream_ = stream_.get();
    return true;
}

std::size_t CAudioMixer::mixerStreamProc(void* buffer, std::size_t bytes) {
    if (stop_.load()) {
        return 0;
    }
    const auto requested = SteadyClock::now();
    // The feeder runs on the stream's own thread, so the stream outlives this call.
    if (const platform::audio::PlaybackStream* stream = feederStream_.load()) {
        const std::uint64_t heard = stream->position();
        const std::uint64_t now = steadyMs();
        if (heard != lastHeardBytes_) {
            lastHeardBytes_ = heard;
            lastHeardMoveMs_ = now;
        }
        // Nothing heard yet, or the sound stopped moving: the position holds.
        const bool moving = heard > 0 && now - lastHeardMoveMs_ < kStillAfterMs;
        publishHeardPosition(static_cast<double>(heard) / (sampleRate_ * kFrameBytes) +
                                 sessionLength_ * startFraction_,
                             moving, now);
    }
    block_ = static_cast<float*>(buffer);
    blockFrames_ = bytes < kMixerBlockFrames * kFrameBytes
                       ? static_cast<unsigned>(bytes / kFrameBytes)
                       : kMixerBlockFrames;
    request_.set();
    done_.wait();
    blockTimes_.add(
        {secondsSince(requested), renderSeconds_, renderProcessorSeconds_, lateFrames_});
    return blockFrames_ * kFrameBytes;
}

void CAudioMixer::stopPlayback() {
    // The stream first: its feeder may be waiting for a block, which the thread finishes.
    feederStream_ = nullptr;
    stream_.reset();
    stopExport();
}

double CAudioMixer::getPlaybackPosition() const {
    const double played =
        stream_ ? static_cast<double>(stream_->position()) / (sampleRate_ * kFrameBytes) : 0.0;
    return played + sessionLength_ * startFraction_;
}

void CAudioMixer::publishPosition(double seconds, bool moving, std::uint64_t tickMs) {
    const auto ms = std::min<std::uint64_t>(
        static_cast<std::uint64_t>(std::max(seconds, 0.0) * 1000.0), kPublishedMsMask);
    published_ = (ms << 33) | (moving ? kPublishedMoving : 0) | (tickMs & 0xffffffffu);
}

void CAudioMixer::publishHeardPosition(double seconds, bool moving, std::uint64_t tickMs) {
    // Readers run the position on between publications; when the feeder comes late, the
    // sound is heard behind where they already showed it. The shown position then steps
    // back by at most a null device slice and holds there until the sound catches up.
    constexpr double kLargestStepBack = 0.01;
    const double floor = getPublishedPosition(tickMs) - kLargestStepBack;
    if (seconds < floor) {
        publishPosition(floor, false, tickMs);
        return;
    }
    publishPosition(seconds, moving, tickMs);
}

double CAudioMixer::getPublishedPosition(std::uint64_t nowMs) const {
    // Between two publications a moving sound plays on in real time. The feeder asks for a
    // block every few tens of milliseconds while the device plays; a stream that stalls
    // moves the position on by a fifth of a second at the most.
    constexpr std::int32_t kMostElapsedMs = 200;
    const std::uint64_t published = published_.load();
    // A publication after nowMs was read counts as at nowMs.
    const auto elapsed =
        (published & kPublishedMoving)
            ? std::clamp(static_cast<std::int32_t>(static_cast<std::uint32_t>(nowMs) -
                                                   static_cast<std::uint32_t>(published)),
                         0, kMostElapsedMs)
            : 0;
    return static_cast<double>((published >> 33) + static_cast<std::uint64_t>(elapsed)) / 1000.0;
}

void CAudioMixer::getOutputLevel(double& left, double& right) const {
    const std::uint32_t level = stream_ ? stream_->level() : 0;
    left = (level & 0xffff) / 32768.0;
    right = (level >> 16) / 32768.0;
}

void CAudioMixer::getSpectrum(CSpectrumBands& bands) const {
    if (!bands.values || bands.count <= 0) {
        return;
    }
    std::fill_n(bands.values, bands.count, 0.0);
    float magnitudes[platform::audio::kSpectrumBins];
    if (!running_.load() || !stream_ || !stream_->spectrum(magnitudes)) {
        return;
    }
    for (int i = 1; i <= 63; ++i) {
        const int band = std::min(bands.count - 1,
                                  static_cast<int>(std::pow((i - 1) / 63.0, 0.65) * bands.count));
        const double value = std::min(std::pow(2.0 * magnitudes[i], 0.35), 1.0);
        bands.values[band] = std::max(bands.values[band], value);
    }
}

std::uint64_t CAudioMixer::getPaddedFrames() const {
    return stream_ ? stream_->paddedFrames() : 0;
}

double CAudioMixer::takeLongestBlockSeconds() {
    return stream_ ? stream_->takeLongestFill() : 0.0;
}

double CAudioMixer::getCpuLoad() const {
    return std::min(platform::audio::getCpuLoad() / 100.0 + 0.001, 1.0);
}

// On the caller's thread: a hand-over to the mixer thread per block cost more than
// rendering a small block.
unsigned CAudioMixer::pullBlock(float* buffer, unsigned frames) {
    if (!exporting_ || stop_.load() || !running_.load() || buffer == nullptr) {
        return 0;
    }
    frames = std::min(frames, kMixerBlockFrames);
    renderRequest(buffer, frames);
    return frames;
}

void CAudioMixer::renderRequest(float* out, unsigned frames) {
    if (currentFrame_ < endFrame_) {
        mixBlock(out, frames);
    } else {
        std::memset(out, 0, sizeof(float) * 2 * frames);
        running_ = false;
    }
}

void CAudioMixer::stopThread() {
    exporting_ = false;
    if (!thread_.joinable()) {
        running_ = false;
        return;
    }
    stop_ = true;
    request_.set();
    thread_.join();
    running_ = false;
}

void CAudioMixer::stopExport() {
    stopThread();
    // The failed generator goes with its lane.
    if (failure_.code != CMixerFailure::None) {
        stoppedFailureText_ = failure_.text();
        failure_ = {};
    }
    freeLanes();
}

void CAudioMixer::updateLaneStates(const CTracks& tracks) {
    const int trackCount = std::min(tracks.getCount(), laneCount_ / 2);
    for (int t = 0; t < trackCount; ++t) {
        const bool audible = tracks.isTrackAudible(t);
        lanes_[2 * t].active = audible;
        lanes_[2 * t + 1].active = audible;
    }
}

void CAudioMixer::mixerThreadProc() {
    const platform::audio::RealtimeThreadScope realtime;
    running_ = currentFrame_ < endFrame_;
    started_.set();
    request_.wait();
    while (!stop_.load()) {
        const auto start = SteadyClock::now();
        const double processorStart = platform::system::threadProcessorSeconds();
        renderRequest(block_, blockFrames_);
        playhead_.store(currentFrame_, std::memory_order_relaxed);
        lateFrames_ = 0;
        for (int l = 0; l < laneCount_; ++l) {
            lateFrames_ += std::exchange(lanes_[l].lateFrames, 0u);
        }
        renderProcessorSeconds_ =
            static_cast<float>(platform::system::threadProcessorSeconds() - processorStart);
        renderSeconds_ = secondsSince(start);
        done_.set();
        request_.wait();
    }
    running_ = false;
}

void CAudioMixer::stepSteppers(CMixerLane& lane, FrameCount frames) {
    for (CSessionStepper* stepper : {static_cast<CSessionStepper*>(lane.brainwaves.get()),
                                     static_cast<CSessionStepper*>(lane.bilateral.get())}) {
        if (stepper) {
            stepper->stepFrames(frames);
        }
    }
}

void CAudioMixer::bringSteppersTo(CMixerLane& lane, FrameCount frame) {
    for (CSessionStepper* stepper : {static_cast<CSessionStepper*>(lane.brainwaves.get()),
                                     static_cast<CSessionStepper*>(lane.bilateral.get())}) {
        if (!stepper) {
            continue;
        }
        // Blocks the lane did not render still moved the modulation on.
        if (stepper->getPosition() < frame) {
            stepper->stepFrames(frame - stepper->getPosition());
        }
        stepper->setPosition(frame);
    }
}

void CAudioMixer::mixBlock(float* out, unsigned frames) {
    blockStart_ = currentFrame_;
    // After a generator failed the run goes on in silence, effect tails included.
    if (error_.load()) {
        std::memset(out, 0, sizeof(float) * 2 * frames);
        currentFrame_ = blockStart_ + frames;
        return;
    }
    if (pool_.workerCount() > 0) {
        poolFrames_ = frames;
        pool_.run(static_cast<int>(laneOrder_.size()));
    } else {
        for (int l = 0; l < laneCount_; ++l) {
            CMixerLane& lane = lanes_[l];
            renderLaneOfBlock(lane, frames, true);
            if (lane.failed) {
                break;
            }
        }
        runPendingChains(frames);
    }
    mixLanes(out, frames);
    // The first failure in lane order is the one shown, as one thread meets it.
    for (int l = 0; l < laneCount_; ++l) {
        const CMixerLane& lane = lanes_[l];
        if (lane.failed || lane.notFinite) {
            postError(lane.failed
                          ? CMixerFailure{CMixerFailure::Generator, &lane.sound->getErrorText()}
                          : CMixerFailure{CMixerFailure::NotFinite, nullptr});
            std::memset(out, 0, sizeof(float) * 2 * frames);
            currentFrame_ = blockStart_ + frames;
            return;
        }
    }
    currentFrame_ = blockStart_ + frames;
}

// The lanes in lane order, then the master gain, a piece at a time so that the piece stays
// in the first-level cache; each lane is checked for numbers that are not finite on the way
// (the last guard: such a lane fails like its generator).
void CAudioMixer::mixLanes(float* out, unsigned frames) {
    const double last = totalFrames_ > 1 ? static_cast<double>(totalFrames_ - 1) : 1.0;
    auto timeAt = [&](unsigned frame) { return static_cast<double>(blockStart_ + frame) / last; };
    // The gains at count times, from one reading of the curve: a reading costs more than the
    // interpolation.
    auto gainsAt = [&](const double* times, double* gains, std::size_t count) {
        if (!masterCurve_) {
            std::fill_n(gains, count, 2.0);
            return;
        }
        masterCurve_->evaluateMany(times, gains, count);
        for (std::size_t k = 0; k < count; ++k) {
            gains[k] *= 2.0;
        }
    };
    for (int l = 0; l < laneCount_; ++l) {
        lanes_[l].notFinite = false;
    }
    static_assert(kMixPieceFrames % spans::kRampStepFrames == 0);
    constexpr unsigned kSteps = kMixPieceFrames / spans::kRampStepFrames;
    double gains[kSteps + 1];
    double times[kSteps + 1];
    times[0] = timeAt(0);
    gainsAt(times, gains + kSteps, 1);
    for (unsigned start = 0; start < frames; start += kMixPieceFrames) {
        const unsigned count = std::min(kMixPieceFrames, frames - start);
        float* piece = out + 2 * start;
        bool first = true;
        for (int l = 0; l < laneCount_; ++l) {
            CMixerLane& lane = lanes_[l];
            // The block is silence after a failure; later lanes may not have rendered it.
            if (lane.failed) {
                break;
            }
            if (!lane.rendered) {
                continue;
            }
            lane.notFinite = !spans::mixLane(piece, lane.block.data() + 2 * start,
                                             2 * std::size_t{count}, first) ||
                             lane.notFinite;
            first = false;
        }
        if (first) {
            std::memset(piece, 0, sizeof(float) * 2 * count);
        }
        // The curve is read every kRampStepFrames frames from the block's start.
        gains[0] = gains[kSteps];
        const unsigned steps = (count + spans::kRampStepFrames - 1) / spans::kRampStepFrames;
        for (unsigned k = 1; k <= steps; ++k) {
            times[k] = timeAt(start + k * spans::kRampStepFrames);
        }
        gainsAt(times + 1, gains + 1, steps);
        gains[kSteps] = gains[steps];
        spans::rampStereo(piece, count, gains);
    }
}

void CAudioMixer::renderLaneOfBlock(CMixerLane& lane, unsigned frames, bool deferChain) {
    const CRandomStreamScope random(lane.random);
    lane.failed = !renderLane(lane, frames, deferChain);
}

void CAudioMixer::runPendingChains(unsigned frames) {
    CMixerLane* waiting = nullptr;
    auto runAlone = [frames](CMixerLane& lane) {
        lane.effects->process(lane.block.data() + 2 * lane.unprocessedFrom,
                              frames - lane.unprocessedFrom);
    };
    for (int l = 0; l < laneCount_; ++l) {
        CMixerLane& lane = lanes_[l];
        if (!lane.chainPending) {
            continue;
        }
        lane.chainPending = false;
        if (waiting && waiting->unprocessedFrom == lane.unprocessedFrom) {
            const unsigned from = lane.unprocessedFrom;
            CEffectsChain::processPair(*waiting->effects, waiting->block.data() + 2 * from,
                                       *lane.effects, lane.block.data() + 2 * from, frames - from);
            waiting = nullptr;
            continue;
        }
        if (waiting) {
            runAlone(*waiting);
        }
        waiting = &lane;
    }
    if (waiting) {
        runAlone(*waiting);
    }
}

bool CAudioMixer::renderLane(CMixerLane& lane, unsigned frames, bool deferChain) {
    lane.chainPending = false;
    lane.frame = blockStart_;
    lane.rendered = lane.active.load() && lane.hasCurrentSegment();
    if (!lane.rendered) {
        if (lane.sound) {
            lane.sound->skipSessionFrames(frames);
        }
        return true;
    }
    bringSteppersTo(lane, blockStart_);
    lane.unprocessedFrom = 0;
    for (unsigned frame = 0; frame < frames;) {
        const unsigned done = renderLaneSpan(lane, frame, frames);
        if (done == 0) {
            return false;
        }
        frame += done;
        lane.frame += done;
    }
    if (lane.effects->isOpen() && lane.unprocessedFrom < frames) {
        lane.sound->flushEffects();
        if (deferChain) {
            lane.chainPending = true;
        } else {
            lane.effects->process(lane.block.data() + 2 * lane.unprocessedFrom,
                                  frames - lane.unprocessedFrom);
        }
    }
    return true;
}

// The frames of the ending segment in this block still go through its effects before the
// chain closes.
void CAudioMixer::endSegment(CMixerLane& lane, unsigned frame) {
    if (lane.effects->isOpen() && lane.unprocessedFrom < frame) {
        lane.sound->flushEffects();
        lane.effects->process(lane.block.data() + 2 * lane.unprocessedFrom,
                              frame - lane.unprocessedFrom);
    }
    lane.unprocessedFrom = frame;
    if (loaderPrepares_) {
        lane.sound->finish();
    } else {
        lane.sound->terminate();
    }
    nextSegment(lane);
}

CSound::Binding CAudioMixer::makeBinding(const CMixerLane& lane, int index,
                                         FrameCount frame) const {
    CSegment* segment = lane.segments[static_cast<std::size_t>(index)];
    CSound::Binding binding;
    binding.sampleRate = sampleRate_;
    binding.sessionLength = sessionLength_;
    binding.segment = segment;
    binding.effects = lane.effects.get();
    binding.segmentStartFrame = toFrameCount(totalFrames_ * segment->start, totalFrames_);
    binding.segmentEndFrame = toFrameCount(totalFrames_ * segment->end, totalFrames_);
    frame = std::max(frame, binding.segmentStartFrame);
    binding.position = frame - binding.segmentStartFrame;
    binding.segmentFrames =
        toFrameCount(std::floor((segment->end - segment->start) * totalFrames_), totalFrames_);
    binding.sessionFrame = frame;
    binding.brainwaves = lane.brainwaves.get();
    binding.bilateral = lane.bilateral.get();
    binding.masterCurve = masterCurve_;
    return binding;
}

void CAudioMixer::bindSound(CMixerLane& lane) {
    lane.sound->bind(makeBinding(lane, lane.index, lane.frame));
}

void CAudioMixer::silence(CMixerLane& lane, unsigned frame, unsigned count) {
    std::fill_n(lane.block.begin() + 2 * frame, 2 * count, 0.0f);
    lane.sound->skipSessionFrames(count);
    stepSteppers(lane, count);
}

unsigned CAudioMixer::renderLaneSpan(CMixerLane& lane, unsigned frame, unsigned frames) {
    const unsigned rest = frames - frame;
    // Muted while the block renders: the rest of it is silent.
    if (!lane.active.load()) {
        silence(lane, frame, rest);
        return rest;
    }
    // A segment that is over ends here, also one that ended while its lane was muted.
    while (lane.hasCurrentSegment() && lane.frame >= lane.endFrame) {
        endSegment(lane, frame);
    }
    if (!lane.hasCurrentSegment()) {
        silence(lane, frame, rest);
        return rest;
    }
    if (lane.frame < lane.startFrame) {
        const auto gap =
            static_cast<unsigned>(std::min<FrameCount>(rest, lane.startFrame - lane.frame));
        std::fill_n(lane.block.begin() + 2 * frame, 2 * gap, 0.0f);
        stepSteppers(lane, gap);
        return gap;
    }
    const auto span = static_cast<unsigned>(std::min<FrameCount>(rest, lane.endFrame - lane.frame));
    if (lane.needsInit) {
        // Not prepared in time: silence until it is, never a wait.
        if (loaderPrepares_ && !takePrepared(lane)) {
            std::fill_n(lane.block.begin() + 2 * frame, 2 * span, 0.0f);
            stepSteppers(lane, span);
            lane.lateFrames += span;
            return span;
        }
        bindSound(lane);
        if (!(lane.streamed ? lane.sound->initProcessing() : lane.sound->init())) {
            return 0;
        }
        lane.needsInit = false;
        publishWanted(lane);
        lane.unprocessedFrom = frame;
    }
    const bool rendered = lane.sound->renderSpan(lane.block.data() + 2 * frame, span, frames);
    lane.lateFrames += lane.sound->takeMissingFrames();
    return rendered ? span : 0;
}

void CAudioMixer::postError(const CMixerFailure& failure) {
    failure_ = failure;
    if (errorWindow_) {
        errorWindow_(failure_);
    }
    error_ = true;
}

std::string CAudioMixer::getFailureText() const {
    return failure_.code != CMixerFailure::None ? failure_.text() : stoppedFailureText_;
}
