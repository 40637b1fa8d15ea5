// Polished brass for the horn pictures: tubes and flared bells shaded as round metal lit
// from the upper left (white glint, yellow body, brown shadow side).
#pragma once

#include <vector>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/Shapes.h"

// A tube of the given radius along the points.
void brassTube(Canvas& canvas, const std::vector<Point>& points, double radius);

// A bell flaring from radius throatRadius at throat to mouthRadius at mouth, its opening
// drawn as a dark ellipse with a bright rim.
void brassBell(Canvas& canvas, Point throat, Point mouth, double throatRadius, double mouthRadius);

// A piston valve: a vertical casing from top to bottom with a finger button above it.
void brassValve(Canvas& canvas, double x, double top, double bottom, double radius);
