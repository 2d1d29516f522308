// The chi-square distribution's upper tail, from Boost.Math. The one file of the library that
// includes Boost, so that only it needs Boost's headers.
#include "fairness.h"

#include <boost/math/distributions/chi_squared.hpp>

namespace tavrin {

double ChiSquareUpperTail(double chiSquare, double freedom) {
    const boost::math::chi_squared distribution(freedom);
    return boost::math::cdf(boost::math::complement(distribution, chiSquare));
}

} // namespace tavrin
