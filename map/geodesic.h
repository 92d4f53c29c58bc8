#pragma once

// GeodesicDistance: distance in metres along the WGS-84 ellipsoid between two
// positions (Vincenty's inverse method), with the bearings at both ends when
// asked. The iteration is bounded (kGeodesicMaxIterations): nearly antipodal
// pairs for which it neither converges nor runs past pi end there with the
// distance of the last iteration and the bearings fixed by the latitudes, as
// when it runs past pi. No state; any thread.

#include "map/mapposition.h"

inline constexpr int kGeodesicMaxIterations = 200;

double GeodesicDistance(const MapPosition &first, const MapPosition &second,
                        double *initialBearing = nullptr, double *reverseBearing = nullptr);
