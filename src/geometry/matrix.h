// Affine matrices of the plane: x' = m0·x + m1·y + m4, y' = m2·x + m3·y + m5.
// A·B applies B first. Every matrix built here has its flags word 0.
#pragma once

#include "geometry/point.h"

namespace kovren::geometry {

// The value of a point mapped through a bad matrix.
inline constexpr double kBadMapping = 1e10;

// Building.
AffineMatrix2D MakeMatrix(double m0, double m1, double m2, double m3, double m4, double m5);
AffineMatrix2D IdentityMatrix();
AffineMatrix2D TranslationMatrix(double dx, double dy);
AffineMatrix2D RotationMatrix(double cos, double sin);
AffineMatrix2D UniformScaleMatrix(double s);
AffineMatrix2D ScaleMatrix(double sx, double sy);
AffineMatrix2D MirrorMatrix(double cos, double sin);
AffineMatrix2D ComposeMatrices(const AffineMatrix2D* a, const AffineMatrix2D* b);
AffineMatrix2D ComposeMatrixValues(AffineMatrix2D a, AffineMatrix2D b);
AffineMatrix2D InvertMatrix(const AffineMatrix2D* m);  // a zero determinant is taken as 1
AffineMatrix2D RotateAboutPointMatrix(Point2D p, double cos, double sin);
AffineMatrix2D ScaleAboutPointMatrix(Point2D p, double s);
AffineMatrix2D ScaleXYAboutPointMatrix(Point2D p, double sx, double sy);
AffineMatrix2D ToLocalFrameMatrix(Point2D origin, double cos, double sin);
AffineMatrix2D PlacementMatrix(Point2D p, double s, double cos, double sin, Point2D q);

// Reading.
double MatrixDeterminant(const AffineMatrix2D* m);
// The rotation (cos, sin) in m; for a mirror, the half angle of its line
// with the sine's sign following m2.
Point2D MatrixRotation(const AffineMatrix2D* m);

// Applying. Points give (1e10, 1e10) and directions (1, 0) for bad input.
Point2D TransformPoint(const Point2D* p, const AffineMatrix2D* m);
Point2D TransformPointCopy(const Point2D* p, const AffineMatrix2D* m);
Point2D InverseTransformPoint(const Point2D* p, const AffineMatrix2D* m);
Point2D InverseTransformPointCopy(const Point2D* p, const AffineMatrix2D* m);
Point2D TransformDirection(const Point2D* d, const AffineMatrix2D* m);
Point2D InverseTransformDirection(const Point2D* d, const AffineMatrix2D* m);
TextBox TransformTextBox(const TextBox* box, const AffineMatrix2D* m);

}  // namespace kovren::geometry
