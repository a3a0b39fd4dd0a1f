#include "Features/Overlay/OverlayMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// SpringAnimation's fixed step, in seconds.
constexpr double step = 0.016;
} // namespace

OverlayMotion::Spring OverlayMotion::spring(double response, double dampingFraction)
{
    // Each step multiplies (distance, distance moved per step) by the matrix
    //   [[1 - K, 1 - d], [-K, 1 - d]]  with K = spring · step and d = damping,
    // whose determinant is 1 - d and whose trace is 2 - K - d. Choosing both so the matrix's
    // eigenvalues are the curve's own over one step (e^(s·step) for the roots s of
    // s² + 2ζωs + ω²) makes the steps land on the curve, however coarse they are.
    const double period = std::isfinite(response) ? std::max(response, 2 * step) : 2 * step;
    const double zeta = std::isfinite(dampingFraction) ? std::max(dampingFraction, 0.0) : 1.0;
    const double omega = 2 * std::numbers::pi / period;
    const double decay = std::exp(-zeta * omega * step);
    double trace = 0;
    if (zeta < 1)
        trace = 2 * decay * std::cos(omega * std::sqrt(1 - zeta * zeta) * step);
    else
        trace = 2 * decay * std::cosh(omega * std::sqrt(zeta * zeta - 1) * step);
    const double damping = 1 - decay * decay;
    return {(2 - damping - trace) / step, damping};
}
