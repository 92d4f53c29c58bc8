#include "map/geodesic.h"

#include <cmath>

namespace {

double GeoBearingInRange(double degrees)
{
    if (degrees < 0)
        degrees += 360.0;
    if (degrees >= 360.0)
        degrees -= 360.0;
    return degrees;
}

} // namespace

double GeodesicDistance(const MapPosition &first, const MapPosition &second,
                        double *initialBearing, double *reverseBearing)
{
    constexpr double f = 0.003352810664775694;
    constexpr double oneMinusF = 0.9966471893352243;
    constexpr double b = 6356752.314245;
    constexpr double ePrime2 = 0.006739496742333464;
    constexpr double fOver16 = 0.00020955066654848088;
    constexpr double pi = 3.141592653589793;
    constexpr double toRad = pi / 180.0;

    const double phi1 = first.latitude * toRad;
    const double phi2 = second.latitude * toRad;
    const double U1 = std::atan(oneMinusF * std::tan(phi1));
    const double U2 = std::atan(oneMinusF * std::tan(phi2));
    const double L = (second.longitude - first.longitude) * toRad;
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

    double lambda = L;
    double lambdaNext = L;
    double s = 0;
    bool converged = false;
    for (int iteration = 0; iteration < kGeodesicMaxIterations; ++iteration) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double a1 = cosU2 * sinLambda;
        const double a2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        const double sinSigma = std::sqrt(a1 * a1 + a2 * a2);
        const double cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        const double sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = sinSigma * sinSigma == 0 ? 0.0 : cosU1 * cosU2 * sinLambda / sinSigma;
        const double cosAlphaBase = std::cos(std::asin(std::clamp(sinAlpha, -1.0, 1.0)));
        const double cos2Alpha = cosAlphaBase * cosAlphaBase;
        const double cos2SigmaM = cos2Alpha == 0 ? 0.0 : cosSigma - 2.0 * sinU1 * sinU2 / cos2Alpha;
        const double C = fOver16 * cos2Alpha * (4.0 + f * (4.0 - 3.0 * cos2Alpha));
        lambdaNext = L + (1.0 - C) * f * sinAlpha
                             * (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (2.0 * cos2SigmaM * cos2SigmaM - 1.0)));
        const double u2 = cos2Alpha * ePrime2;
        const double A = 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2)));
        const double B = u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)));
        const double deltaSigma = B * sinSigma
            * (cos2SigmaM + B / 4.0 * (cosSigma * (2.0 * cos2SigmaM * cos2SigmaM - 1.0)
                                       - B / 6.0 * cos2SigmaM * (4.0 * sinSigma * sinSigma - 3.0)
                                             * (4.0 * cos2SigmaM * cos2SigmaM - 3.0)));
        s = b * A * (sigma - deltaSigma);
        if (std::fabs(lambdaNext) > pi || !std::isfinite(lambdaNext))
            break;
        if (std::fabs(lambdaNext - lambda) < 1e-13) {
            converged = true;
            break;
        }
        lambda = lambdaNext;
    }

    double initial = 0, reverse = 180;
    if (converged) {
        const double sinL = std::sin(lambdaNext), cosL = std::cos(lambdaNext);
        initial = std::atan2(cosU2 * sinL, cosU1 * sinU2 - sinU1 * cosU2 * cosL) / toRad;
        reverse = (std::atan2(cosU1 * sinL, cosU1 * sinU2 * cosL - sinU1 * cosU2) + pi) / toRad;
        initial = GeoBearingInRange(initial);
        reverse = GeoBearingInRange(reverse);
    } else if (first.latitude > second.latitude) {
        initial = 180;
        reverse = 0;
    } else if (first.latitude < second.latitude) {
        initial = 0;
        reverse = 180;
    } else if (second.longitude < first.longitude) {
        initial = 90;
        reverse = 270;
    } else {
        initial = 270;
        reverse = 90;
    }
    if (initialBearing)
        *initialBearing = initial;
    if (reverseBearing)
        *reverseBearing = reverse;
    return s;
}
