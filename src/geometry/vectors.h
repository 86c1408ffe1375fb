// Points, vectors and angles: the primitives of the kernel, with their fixed
// rules for degenerate input. Tolerant operations read the host's distance
// and angle tolerances on every call.
#pragma once

#include <cstdint>

#include "geometry/point.h"

namespace kovren::geometry {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;

// Construction and arithmetic.
Point2D CopyPoint(double x, double y);
Point2D MakePoint(double x, double y);
Point2D AddVector(Point2D u, Point2D v);
Point2D OffsetPoint(Point2D p, Point2D v);
Point2D VectorBetween(Point2D p, Point2D q);  // q − p
Point2D PointDifference(Point2D p, Point2D q);
Point2D ScaleVector(double s, Point2D v);
Point2D ScaleVectorBy(Point2D v, double s);
Point2D TurnVectorRight(Point2D v);
Point2D RotateVector(Point2D v, Point2D cosSin);
Point2D RotateVectorBack(Point2D v, Point2D cosSin);
Point2D MidPoint(Point2D p, Point2D q);
double DotProduct(Point2D u, Point2D v);
double CrossProduct(Point2D u, Point2D v);

// Lengths: below √1e-17 they read as 0, above 1e50 as 1e50, never NaN.
double SafeSqrt(double value);
double VectorLength(double x, double y);
inline double VectorLength(Point2D v) { return VectorLength(v.x, v.y); }
double Distance2D(Point2D p, Point2D q);

// Unit vectors: the zero vector normalises to (0, 1), while coincident
// points give (0, 0).
Point2D NormalizeVector(double x, double y);
inline Point2D NormalizeVector(Point2D v) { return NormalizeVector(v.x, v.y); }
Point2D UnitVector(Point2D v);
Point2D UnitVectorBetween(Point2D p, Point2D q);
Point2D PolarVector(double r, double angle);
Point2D UnitVectorFromAngle(double angle);
Point2D UnitVectorFromDegrees(double degrees);
Point2D UnitVectorAtAngleMultiple(Point2D v, double k);

// Angles of vectors and lines, in (−π, π].
double VectorAngle(double x, double y);
inline double VectorAngle(Point2D v) { return VectorAngle(v.x, v.y); }
double VectorAngleDegrees(double x, double y);
double VectorAngleYX(double dy, double dx);
double VectorAngleXY(double x, double y);
double LineAngle(Point2D p, Point2D q);
double AngleBetweenVectors(Point2D p, Point2D q, Point2D r);  // at vertex q, from q→p to q→r
double EllipseParameterAngle(double a, double b, double axisAngle, double polarAngle);

// Folding by whole turns. Angles that are not finite fold to 0.
double NormalizeAngleSigned(double radians);    // (−π, π]
double NormalizeAnglePositive(double radians);  // [0, 2π)
double DegreesToRadiansNormalized(double degrees);
double RadiansToDegreesNormalized(double radians);
double DmsToDegrees(int32_t degrees, int32_t minutes, int32_t seconds);
void DegreesToDms(double degrees, int32_t* d, int32_t* m, int32_t* s);

// Comparisons: 1 true, 0 false (CompareAngles: −1, 0, 1).
int PointsCoincide(Point2D p, Point2D q);
int ValuesEqualTol(double a, double b);
int NearlyEqual(double a, double b);
int NearlyEqualTight(double a, double b);
int CompareAngles(double a, double b);
int CompareDirections(Point2D u, Point2D v);
int IsAngleWithinRange(double start, double end, double angle);
int IsDirectionWithinRange(Point2D start, Point2D end, Point2D v);
int IsVectorInSweep(Point2D a, Point2D b, Point2D v);

}  // namespace kovren::geometry
