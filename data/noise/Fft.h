#pragma once

#include <complex>
#include <vector>

namespace data::noise {

// In-place radix-2 transform; the size must be a power of two. The inverse is not
// scaled by 1 / size.
void fft(std::vector<std::complex<double>>& values, bool inverse);

} // namespace data::noise
