/*
 * Geometry tests for spheres, boxes and capsules in world space: bounds, closest point, overlap,
 * push-out and ray casts. The pair tests reduce a capsule to one point of its core segment, after
 * which it is handled as a sphere. Box work is done in the box's own frame, except box against
 * box, which compares projections on shared axes. Penetrate yields direction and depth; Overlap
 * answers only yes or no and takes cheaper ways out first. The functions keep no state between
 * calls.
 */
#include "engine/physics/shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Compared with squared lengths among others, so a segment shorter than about 1e-4 counts as a
// point and is not divided by.
constexpr float kParallel = 1e-8f;

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  Vector3 ab = b - a;
  float len2 = Vector3::Dot(ab, ab);
  if (len2 < kParallel) return a;
  // The clamp keeps the projection of p between the ends; without it the result could lie on the
  // line beyond a or b.
  float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Closest points of two segments (p1..q1, p2..q2).
std::pair<Vector3, Vector3> ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2,
                                                  const Vector3& q2) {
  // Solves for s on the first segment, derives t on the second, and when t leaves 0..1 pins it to
  // that end and solves s again. For (0,0,0)..(2,0,0) and (3,1,0)..(3,3,0), s is 1.5 clamped to 1,
  // t is -0.5 pinned to 0, and s comes out as 1 again: the points are (2,0,0) and (3,1,0).
  Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a < kParallel && e < kParallel) return {p1, p2};
  if (a < kParallel) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Vector3::Dot(d1, r);
    if (e < kParallel) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Vector3::Dot(d1, d2);
      float denom = a * e - b * b;
      // For parallel segments denom is near zero and no single s is best, so s starts at 0 and the
      // handling of t below corrects it.
      s = denom > kParallel ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return {p1 + d1 * s, p2 + d2 * t};
}

// Dot products undo the rotation only because the axes are unit length and at right angles;
// FromBoxLocal is the inverse under the same condition.
Vector3 ToBoxLocal(const Shape& box, const Vector3& p) {
  Vector3 d = p - box.center;
  return {Vector3::Dot(d, box.axes[0]), Vector3::Dot(d, box.axes[1]), Vector3::Dot(d, box.axes[2])};
}

Vector3 FromBoxLocal(const Shape& box, const Vector3& l) {
  return box.center + box.axes[0] * l.x + box.axes[1] * l.y + box.axes[2] * l.z;
}

// Distance from p to the box, negative inside (the depth to the nearest face).
float SignedDistanceToBox(const Shape& box, const Vector3& p) {
  Vector3 l = ToBoxLocal(box, p);
  Vector3 outside;
  float inside = -Mathf::Infinity;
  for (int i = 0; i < 3; ++i) {
    // The amount by which the point passes the face on this axis, negative when within it. With
    // half extents of 1, local (4,5,0) gives 3, 4 and -1, so the distance is 5; local (0.5,0,0)
    // gives -0.5 at best, the depth to the nearest face.
    float d = std::fabs(l[i]) - box.halfExtents[i];
    outside[i] = std::max(d, 0.0f);
    inside = std::max(inside, d);
  }
  return inside > 0.0f ? outside.magnitude() : inside;
}

// Two spheres, with the normal pointing from `other` to `c`. Just touching counts as contact with
// depth 0.
std::optional<Penetration> SpherePoint(const Vector3& c, float r, const Vector3& other, float otherR) {
  Vector3 d = c - other;
  float dist2 = d.sqrMagnitude();
  float sum = r + otherR;
  if (dist2 > sum * sum) return std::nullopt;
  float dist = std::sqrt(dist2);
  // Coincident centres have no direction of their own; separate them upwards.
  Vector3 n = dist > 1e-6f ? d / dist : Vector3::up();
  return Penetration{n, sum - dist};
}

std::optional<Penetration> SphereBox(const Vector3& c, float r, const Shape& box) {
  Vector3 l = ToBoxLocal(box, c);
  bool inside = true;
  Vector3 clamped;
  for (int i = 0; i < 3; ++i) {
    clamped[i] = std::clamp(l[i], -box.halfExtents[i], box.halfExtents[i]);
    if (clamped[i] != l[i]) inside = false;
  }
  if (!inside) {
    Vector3 closest = FromBoxLocal(box, clamped);
    Vector3 d = c - closest;
    float dist2 = d.sqrMagnitude();
    if (dist2 > r * r) return std::nullopt;
    float dist = std::sqrt(dist2);
    return Penetration{dist > 1e-6f ? d / dist : Vector3::up(), r - dist};
  }
  // The centre is inside the box, so there is no closest surface point to push away from; leave
  // through the nearest face instead. With half extents 1, centre at local (0.8,0,0) and r 0.5,
  // the gap is 0.2 and the depth 0.7.
  int best = 0;
  float bestGap = Mathf::Infinity;
  for (int i = 0; i < 3; ++i) {
    float gap = box.halfExtents[i] - std::fabs(l[i]);
    if (gap < bestGap) {
      bestGap = gap;
      best = i;
    }
  }
  float sign = l[best] >= 0.0f ? 1.0f : -1.0f;
  return Penetration{box.axes[best] * sign, bestGap + r};
}

// The point of segment a..b deepest in (or nearest to) the box; signed distance is convex along the segment.
Vector3 DeepestOnSegment(const Vector3& a, const Vector3& b, const Shape& box) {
  // Ternary search: each pass drops the third that cannot hold the minimum, so 40 passes shrink
  // the range to about 1e-7 of the segment. On a tie the upper third goes, so of a stretch that is
  // equally deep the end nearer a is found.
  float lo = 0.0f, hi = 1.0f;
  for (int i = 0; i < 40; ++i) {
    float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
    if (SignedDistanceToBox(box, a + (b - a) * m1) <= SignedDistanceToBox(box, a + (b - a) * m2)) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  return a + (b - a) * ((lo + hi) * 0.5f);
}

// Half the width of the box's shadow on `axis`, which must be unit length for the result to be a
// distance.
float ProjectedRadius(const Shape& box, const Vector3& axis) {
  return box.halfExtents.x * std::fabs(Vector3::Dot(box.axes[0], axis)) +
         box.halfExtents.y * std::fabs(Vector3::Dot(box.axes[1], axis)) +
         box.halfExtents.z * std::fabs(Vector3::Dot(box.axes[2], axis));
}

// Separating-axis test over the 15 candidate axes; the smallest overlap gives the push-out.
std::optional<Penetration> BoxBox(const Shape& a, const Shape& b) {
  Vector3 between = b.center - a.center;
  Penetration best{Vector3::up(), Mathf::Infinity};
  // Returns false as soon as an axis shows a gap, which proves the boxes apart. The bias weighs
  // only the comparison; the stored depth is the true overlap. Against a best of 0.10, an edge
  // overlap of 0.096 counts as 0.1008 and loses, while 0.09 counts as 0.0945 and wins. The normal
  // is turned against `between`, so it moves a away from b.
  auto test = [&](Vector3 axis, float bias) {
    float len = axis.magnitude();
    if (len < 1e-4f) return true;  // parallel edges give no axis of their own
    axis = axis / len;
    float dist = Vector3::Dot(between, axis);
    float overlap = ProjectedRadius(a, axis) + ProjectedRadius(b, axis) - std::fabs(dist);
    if (overlap < 0.0f) return false;
    // Edge axes get a slight handicap so resting boxes push out along a face, not a grazing edge.
    if (overlap * bias < best.depth) best = {dist > 0.0f ? -axis : axis, overlap};
    return true;
  };
  // Face axes go first: the handicap applies to the newcomer, so edge axes must find a face result
  // already in `best`.
  for (int i = 0; i < 3; ++i) {
    if (!test(a.axes[i], 1.0f) || !test(b.axes[i], 1.0f)) return std::nullopt;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!test(Vector3::Cross(a.axes[i], b.axes[j]), 1.05f)) return std::nullopt;
    }
  }
  return best;
}

// Turns the answer for (b, a) into the one for (a, b): same depth, opposite push.
std::optional<Penetration> Flip(std::optional<Penetration> p) {
  if (p) p->normal = -p->normal;
  return p;
}

// Solves t*t + 2*b*t + k = 0, which holds only for a unit `dir`. Only the nearer root is taken, so
// a start inside the sphere gives a negative t and no hit. From (0,0,-5) along +z at a unit sphere
// in the origin, b is -5, k is 24, disc is 1 and t is 4.
std::optional<float> RaySphere(const Vector3& o, const Vector3& dir, const Vector3& c, float r) {
  Vector3 m = o - c;
  float b = Vector3::Dot(m, dir);
  float k = Vector3::Dot(m, m) - r * r;
  // Outside the sphere and heading away from its centre.
  if (k > 0.0f && b > 0.0f) return std::nullopt;
  float disc = b * b - k;
  if (disc < 0.0f) return std::nullopt;
  float t = -b - std::sqrt(disc);
  if (t < 0.0f) return std::nullopt;
  return t;
}

}  // namespace

Shape Shape::Sphere(const Vector3& center, float radius) {
  Shape s;
  s.kind = ShapeKind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

// The rotation must be unit length for the axes to be so, and half extents must not be negative,
// since std::clamp needs its lower bound at or below its upper one.
Shape Shape::Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents) {
  Shape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  s.axes[0] = rotation * Vector3::right();
  s.axes[1] = rotation * Vector3::up();
  s.axes[2] = rotation * Vector3::forward();
  s.halfExtents = halfExtents;
  return s;
}

Shape Shape::Capsule(const Vector3& a, const Vector3& b, float radius) {
  Shape s;
  s.kind = ShapeKind::Capsule;
  // The midpoint is informative only: the capsule tests here read the segment ends, so changing
  // the centre alone does not move the capsule.
  s.center = (a + b) * 0.5f;
  s.segmentA = a;
  s.segmentB = b;
  s.radius = radius;
  return s;
}

Aabb Shape::Bounds() const {
  switch (kind) {
    case ShapeKind::Sphere: {
      Vector3 r(radius, radius, radius);
      return {center - r, center + r};
    }
    case ShapeKind::Box: {
      // Each world axis sums what the three box axes contribute to it. A box with half extents of
      // 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x and y.
      Vector3 e;
      for (int j = 0; j < 3; ++j) {
        e[j] = std::fabs(axes[0][j]) * halfExtents.x + std::fabs(axes[1][j]) * halfExtents.y +
               std::fabs(axes[2][j]) * halfExtents.z;
      }
      return {center - e, center + e};
    }
    case ShapeKind::Capsule: {
      Vector3 r(radius, radius, radius);
      return {Vector3::Min(segmentA, segmentB) - r, Vector3::Max(segmentA, segmentB) + r};
    }
  }
  return {};
}

// A point inside the shape is its own closest point, so the result is not necessarily on the
// surface.
Vector3 Shape::ClosestPoint(const Vector3& p) const {
  switch (kind) {
    case ShapeKind::Sphere: {
      Vector3 d = p - center;
      return d.sqrMagnitude() <= radius * radius ? p : center + d.normalized() * radius;
    }
    case ShapeKind::Box: {
      Vector3 l = ToBoxLocal(*this, p);
      for (int i = 0; i < 3; ++i) l[i] = std::clamp(l[i], -halfExtents[i], halfExtents[i]);
      return FromBoxLocal(*this, l);
    }
    case ShapeKind::Capsule: {
      Vector3 c = ClosestOnSegment(p, segmentA, segmentB);
      Vector3 d = p - c;
      return d.sqrMagnitude() <= radius * radius ? p : c + d.normalized() * radius;
    }
  }
  return p;
}

// The surface counts as inside. Raycast relies on this test, so a ray starting exactly on the
// surface does not hit the shape.
bool Shape::Contains(const Vector3& p) const {
  switch (kind) {
    case ShapeKind::Sphere:
      return (p - center).sqrMagnitude() <= radius * radius;
    case ShapeKind::Box:
      return SignedDistanceToBox(*this, p) <= 0.0f;
    case ShapeKind::Capsule:
      return (p - ClosestOnSegment(p, segmentA, segmentB)).sqrMagnitude() <= radius * radius;
  }
  return false;
}

// Pairs are solved with the round shape first. A box against a round shape is swapped and flipped,
// and that recursion ends after one call because the new first shape is not a box.
std::optional<Penetration> Penetrate(const Shape& a, const Shape& b) {
  using K = ShapeKind;
  switch (a.kind) {
    case K::Sphere:
      switch (b.kind) {
        case K::Sphere:
          return SpherePoint(a.center, a.radius, b.center, b.radius);
        case K::Capsule:
          return SpherePoint(a.center, a.radius, ClosestOnSegment(a.center, b.segmentA, b.segmentB),
                             b.radius);
        case K::Box:
          return SphereBox(a.center, a.radius, b);
      }
      break;
    case K::Capsule:
      switch (b.kind) {
        case K::Sphere:
          return SpherePoint(ClosestOnSegment(b.center, a.segmentA, a.segmentB), a.radius, b.center,
                             b.radius);
        case K::Capsule: {
          // pa lies on a and pb on b; exchanging them would reverse the normal.
          auto [pa, pb] = ClosestSegmentSegment(a.segmentA, a.segmentB, b.segmentA, b.segmentB);
          return SpherePoint(pa, a.radius, pb, b.radius);
        }
        case K::Box:
          return SphereBox(DeepestOnSegment(a.segmentA, a.segmentB, b), a.radius, b);
      }
      break;
    case K::Box:
      if (b.kind == K::Box) return BoxBox(a, b);
      return Flip(Penetrate(b, a));
  }
  return std::nullopt;
}

namespace {

// Whether capsule `c` touches `box`, as Penetrate(c, box).has_value() says, without its search along the
// segment where three samples settle it. The signed distance to the box is convex along the segment and
// changes by at most the distance moved, so its smallest value lies between the least sample and that sample
// less its reach; the search only decides what falls within a rounding margin of the radius.
bool CapsuleTouchesBox(const Shape& c, const Shape& box) {
  const Vector3 mid = (c.segmentA + c.segmentB) * 0.5f;
  const float halfLength = (c.segmentB - c.segmentA).magnitude() * 0.5f;
  const float atA = SignedDistanceToBox(box, c.segmentA);
  const float atB = SignedDistanceToBox(box, c.segmentB);
  const float atMid = SignedDistanceToBox(box, mid);
  // Float rounding grows with the size of the numbers involved, so the margin follows the largest
  // of them: at coordinates near 100 it is 0.01.
  const float scale = std::max({std::fabs(box.center.x), std::fabs(box.center.y), std::fabs(box.center.z),
                                std::fabs(mid.x), std::fabs(mid.y), std::fabs(mid.z), box.halfExtents.x,
                                box.halfExtents.y, box.halfExtents.z, halfLength, c.radius, 1.0f});
  const float margin = scale * 1e-4f;
  // One sample clearly within the radius is enough, since it is itself a point of the core
  // segment.
  if (std::min({atA, atB, atMid}) < c.radius - margin) return true;
  // No point of the segment is farther than half its length from the middle, or its full length
  // from an end. With half length 1, radius 0.5 and atMid 3, the distance is at least 2, so there
  // is no contact.
  const float lowest = std::max({atMid - halfLength, atA - 2.0f * halfLength, atB - 2.0f * halfLength});
  if (lowest > c.radius + margin) return false;
  return SphereBox(DeepestOnSegment(c.segmentA, c.segmentB, box), c.radius, box).has_value();
}

}  // namespace

bool Overlap(const Shape& a, const Shape& b) {
  // Cheap rejection: shapes whose bounds are apart cannot touch.
  if (!a.Bounds().Overlaps(b.Bounds())) return false;
  if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Box) return CapsuleTouchesBox(a, b);
  // Swapping the arguments is harmless here because a yes or no has no direction to flip.
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Capsule) return CapsuleTouchesBox(b, a);
  return Penetrate(a, b).has_value();
}

std::optional<RayHit> Raycast(const Shape& s, const Vector3& origin, const Vector3& direction,
                              float maxDistance) {
  if (s.Contains(origin)) return std::nullopt;
  std::optional<float> t;
  Vector3 normal;
  switch (s.kind) {
    case ShapeKind::Sphere:
      t = RaySphere(origin, direction, s.center, s.radius);
      if (t) normal = (origin + direction * *t - s.center).normalized();
      break;
    case ShapeKind::Box: {
      // Slab test in the box's frame: the ray is inside the box while it is between all three
      // pairs of faces, from the latest entry tMin to the earliest exit tMax. From local (-3,0,0)
      // along +x with half extents 1, it enters at 2, leaves at 4, and the normal is -x.
      Vector3 o = ToBoxLocal(s, origin);
      Vector3 d(Vector3::Dot(direction, s.axes[0]), Vector3::Dot(direction, s.axes[1]),
                Vector3::Dot(direction, s.axes[2]));
      float tMin = 0.0f, tMax = Mathf::Infinity;
      int entryAxis = -1;
      float entrySign = 1.0f;
      for (int i = 0; i < 3; ++i) {
        float h = s.halfExtents[i];
        // A ray parallel to these faces stays between them or outside them for its whole length,
        // and dividing by d would be meaningless.
        if (std::fabs(d[i]) < 1e-9f) {
          if (o[i] < -h || o[i] > h) return std::nullopt;
          continue;
        }
        float t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
        // Moving along +axis the ray meets the low face first, whose normal is negative; the swap
        // below covers the opposite heading.
        float sign = -1.0f;
        if (t1 > t2) {
          std::swap(t1, t2);
          sign = 1.0f;
        }
        if (t1 > tMin) {
          tMin = t1;
          entryAxis = i;
          entrySign = sign;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return std::nullopt;
      }
      // No face was entered ahead of the origin, so there is no normal to report.
      if (entryAxis < 0) return std::nullopt;
      t = tMin;
      normal = s.axes[entryAxis] * entrySign;
      break;
    }
    case ShapeKind::Capsule: {
      auto consider = [&](std::optional<float> candidate) {
        if (candidate && (!t || *candidate < *t)) t = candidate;
      };
      consider(RaySphere(origin, direction, s.segmentA, s.radius));
      consider(RaySphere(origin, direction, s.segmentB, s.radius));
      // The side of the cylinder between the two end spheres.
      Vector3 axis = s.segmentB - s.segmentA, m = origin - s.segmentA;
      float dd = Vector3::Dot(axis, axis), nd = Vector3::Dot(direction, axis), md = Vector3::Dot(m, axis);
      // With a unit direction this is zero when the ray runs along the axis; the side then cannot
      // be entered, and the end spheres settle the hit.
      float a = dd - nd * nd;
      if (dd > kParallel && a > kParallel) {
        float b = dd * Vector3::Dot(m, direction) - nd * md;
        float c = dd * (Vector3::Dot(m, m) - s.radius * s.radius) - md * md;
        float disc = b * b - a * c;
        if (disc >= 0.0f) {
          float tc = (-b - std::sqrt(disc)) / a;
          // Position of the hit along the axis, scaled so that 0 is segmentA and dd is segmentB;
          // outside that range the point lies on the endless cylinder but not on the capsule's
          // side. For an axis of length 2, dd is 4 and the middle is 2.
          float along = md + tc * nd;
          if (tc >= 0.0f && along >= 0.0f && along <= dd) consider(tc);
        }
      }
      if (t) {
        Vector3 p = origin + direction * *t;
        // Pointing away from the nearest core point gives the right normal for both the side and
        // the round ends.
        normal = (p - ClosestOnSegment(p, s.segmentA, s.segmentB)).normalized();
      }
      break;
    }
  }
  if (!t || *t > maxDistance) return std::nullopt;
  return RayHit{*t, origin + direction * *t, normal};
}

}  // namespace engine
