#pragma once

// ThreadSanitizer runs every thread several times slower, so playback cannot keep the sound
// card's clock under it. Tests that play in real time still run there for its race checks,
// and check what depends on keeping the clock (no late block, no gap, small position steps)
// only in the other builds.

namespace testsupport {

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kPlaybackKeepsTheClock = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kPlaybackKeepsTheClock = false;
#else
inline constexpr bool kPlaybackKeepsTheClock = true;
#endif
#else
inline constexpr bool kPlaybackKeepsTheClock = true;
#endif

} // namespace testsupport
