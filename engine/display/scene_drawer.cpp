/*
 * Draws the world's solids, lines, particles and labels without a depth buffer, by painting from
 * far to near. Collect walks the world and sorts its active components into lists; Draw then takes
 * the cameras in order of depth. For each camera, solids and lines are moved to camera space and
 * projected into one triangle list, which is sorted and sent to the painter in runs, followed by
 * particle squares and overlays. The lists hold plain pointers, so the components must outlive the
 * Draw that follows a Collect. Triangles and particles beyond the reserved room are dropped.
 */
#include "engine/display/scene_drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"

namespace engine::display {

namespace {

// Carries its own normal, which decides both shading and visibility, so the order of the corners
// does not matter.
struct UnitTri {
  Vector3 p[3];
  Vector3 normal;
};
using UnitMesh = std::vector<UnitTri>;

void Face(UnitMesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 normal) {
  mesh.push_back(UnitTri{{a, b, c}, normal});
}

// Unit solids centred on the origin, one unit across.
const UnitMesh& BoxMesh() {
  // Built on the first call and shared from then on; the sphere and the cylinder do the same.
  static const UnitMesh mesh = [] {
    UnitMesh m;
    for (int axis = 0; axis < 3; ++axis) {
      for (float side : {-0.5f, 0.5f}) {
        Vector3 n;
        n[axis] = side * 2.0f;
        // The two axes that span the face. For axis 1 (y) they are 2 (z) and 0 (x), so `side`
        // fixes y while us and vs go round the square.
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        Vector3 corners[4];
        const float us[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
        const float vs[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        for (int i = 0; i < 4; ++i) {
          corners[i][axis] = side;
          corners[i][u] = us[i];
          corners[i][v] = vs[i];
        }
        Face(m, corners[0], corners[1], corners[2], n);
        Face(m, corners[0], corners[2], corners[3], n);
      }
    }
    return m;
  }();
  return mesh;
}

// Ring 0 is the top pole and ring `rings` the bottom one; segment `segments` comes back to the
// angle of segment 0 and closes the ball. Ring 3 of 6 at segment 0 gives (0.5, 0, 0).
Vector3 SpherePoint(int ring, int rings, int segment, int segments) {
  const float theta = Mathf::PI * static_cast<float>(ring) / static_cast<float>(rings);
  const float phi = 2.0f * Mathf::PI * static_cast<float>(segment) / static_cast<float>(segments);
  return Vector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)) * 0.5f;
}

const UnitMesh& SphereMesh() {
  static const UnitMesh mesh = [] {
    constexpr int kRings = 6;
    constexpr int kSegments = 10;
    UnitMesh m;
    for (int r = 0; r < kRings; ++r) {
      for (int s = 0; s < kSegments; ++s) {
        const Vector3 a = SpherePoint(r, kRings, s, kSegments);
        const Vector3 b = SpherePoint(r + 1, kRings, s, kSegments);
        const Vector3 c = SpherePoint(r + 1, kRings, s + 1, kSegments);
        const Vector3 d = SpherePoint(r, kRings, s + 1, kSegments);
        // The sum of four points around the origin points outwards, so the whole patch gets one
        // flat shade.
        const Vector3 n = (a + b + c + d).normalized();
        // At the top pole a and d are the same point, at the bottom b and c are, so the triangle
        // without area is left out there. That makes 10 * (1 + 4 * 2 + 1) = 100 triangles.
        if (r > 0) Face(m, a, b, d, n);
        if (r < kRings - 1) Face(m, b, c, d, n);
      }
    }
    return m;
  }();
  return mesh;
}

const UnitMesh& CylinderMesh() {
  static const UnitMesh mesh = [] {
    constexpr int kSegments = 12;
    UnitMesh m;
    for (int s = 0; s < kSegments; ++s) {
      const float a0 = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
      const float a1 = 2.0f * Mathf::PI * static_cast<float>(s + 1) / kSegments;
      const Vector3 p0(0.5f * std::cos(a0), 0.0f, 0.5f * std::sin(a0));
      const Vector3 p1(0.5f * std::cos(a1), 0.0f, 0.5f * std::sin(a1));
      // Half the height, so p0 - up and p0 + up are the bottom and top of one edge, and plain `up`
      // is the middle of the top cap.
      const Vector3 up(0, 0.5f, 0);
      const Vector3 n = (p0 + p1).normalized();
      Face(m, p0 - up, p1 - up, p1 + up, n);
      Face(m, p0 - up, p1 + up, p0 + up, n);
      Face(m, up, p0 + up, p1 + up, Vector3::up());
      Face(m, -up, p1 - up, p0 - up, -Vector3::up());
    }
    return m;
  }();
  return mesh;
}

// A face's brightness: the full material colour facing straight up, darker towards the sides away from the
// light, so the colour seen from above is the material's own.
float Shade(const Vector3& normal) {
  static const Vector3 light = Vector3(0.35f, 1.0f, -0.5f).normalized();
  const float up = light.y;
  // Dividing by light.y makes an upward face exactly 0.5 + 0.5 = 1. A face towards +x gets 0.5 +
  // 0.5 * 0.35 = 0.675, and one facing down gets 0, raised to 0.3 so that it does not turn black.
  return std::clamp(0.5f + 0.5f * Vector3::Dot(normal, light) / up, 0.3f, 1.0f);
}

Uint8 Byte(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The shade leaves alpha alone, so a translucent material is equally translucent on each face.
SDL_Color Shaded(const Color& c, float shade) {
  return SDL_Color{Byte(c.r * shade), Byte(c.g * shade), Byte(c.b * shade), Byte(c.a)};
}

// The mask has one bit per layer: layer 5 shows when bit 32 is set. The & 31 keeps the shift
// within the width of an int.
bool Visible(const GameObject& go, int mask) {
  return (mask & (1 << (go.layer & 31))) != 0;
}

}  // namespace

FrameContents::FrameContents() {
  // Room for a busy match from the start, so a frame with a few more shells than any before takes no heap.
  meshes.reserve(4096);
  cameras.reserve(16);
  lines.reserve(256);
  particles.reserve(1024);
  texts.reserve(512);
  sprites.reserve(512);
  worldSliders.reserve(512);
  canvases.reserve(64);
  audioSources.reserve(1024);
}

// Clearing keeps the room of each list, so a frame that needs no more than an earlier one does not
// allocate for them. Canvases and audio sources are gathered in the same walk, though the scene
// drawer does not read them.
void FrameContents::Collect(World& world) {
  cameras.clear();
  meshes.clear();
  lines.clear();
  particles.clear();
  texts.clear();
  sprites.clear();
  worldSliders.clear();
  canvases.clear();
  audioSources.clear();
  world.ForEachObject([this](GameObject& go) {
    if (!go.activeInHierarchy()) return true;
    for (std::size_t i = 0; i < go.componentCount(); ++i) {
      Component* c = go.GetComponentAt(i);
      if (c == nullptr || !c->enabled()) continue;
      // Renderers are told apart inside this branch, so a renderer of another kind is passed over
      // without trying the casts below.
      if (auto* renderer = dynamic_cast<Renderer*>(c)) {
        if (auto* mesh = dynamic_cast<MeshRenderer*>(renderer)) {
          meshes.push_back(mesh);
        } else if (auto* line = dynamic_cast<LineRenderer*>(renderer)) {
          lines.push_back(line);
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer)) {
          sprites.push_back(sprite);
        }
      } else if (auto* camera = dynamic_cast<Camera*>(c)) {
        cameras.push_back(camera);
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
        if (ps->IsAlive()) particles.push_back(ps);
      } else if (auto* text = dynamic_cast<TextMesh*>(c)) {
        texts.push_back(text);
      } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
        canvases.push_back(canvas);
      } else if (auto* audio = dynamic_cast<AudioSource*>(c)) {
        audioSources.push_back(audio);
      } else if (auto* slider = dynamic_cast<Slider*>(c)) {
        // A slider below a canvas is part of the screen's interface; only those standing in the
        // world become bars in DrawOverlays.
        if (go.GetComponentInParent<Canvas>() == nullptr) worldSliders.push_back(slider);
      }
    }
    return true;
  });
}

View View::Of(const Camera& camera, float width, float height) {
  View v;
  v.position = camera.transform().position();
  v.inverseRotation = Quaternion::Inverse(camera.transform().rotation());
  v.orthographic = camera.orthographic;
  // Kept above zero because projecting in perspective divides by the depth, and AddTriangle clips
  // at this plane.
  v.nearClip = std::max(camera.nearClipPlane, 0.01f);
  v.farClip = camera.farClipPlane;
  v.width = width;
  v.height = height;
  if (v.orthographic) {
    // Pixels per world unit: a height of 720 and a size of 5 give 360 / 5 = 72. A size of zero or
    // less falls back to 1 rather than dividing by it.
    v.focal = camera.orthographicSize > 0.0f ? height * 0.5f / camera.orthographicSize : 1.0f;
  } else {
    // The clamp keeps the tangent above zero and finite. At 60 degrees and a height of 720, focal
    // is 360 / tan(30 degrees), about 623.5.
    const float t = std::tan(std::clamp(camera.fieldOfView, 0.1f, 179.0f) * 0.5f * Mathf::Deg2Rad);
    v.focal = height * 0.5f / t;
  }
  return v;
}

// Camera space has y upwards and SDL has it downwards, hence the minus. z stays the camera depth,
// not a screen value.
Vector3 View::Project(const Vector3& c) const {
  const float s = PixelsPerUnit(c.z);
  return {width * 0.5f + c.x * s, height * 0.5f - c.y * s, c.z};
}

// For triangles and spots this room is also the limit, as PushTri and AddParticles check the
// capacity before they add. The vertex list has three places for each triangle.
SceneDrawer::SceneDrawer(Painter& painter) : painter_(painter) {
  tris_.reserve(16384);
  vertices_.reserve(3 * 16384);
  order_.reserve(16);
  spots_.reserve(2048);
}

void SceneDrawer::Draw(const FrameContents& contents, float width, float height) {
  // Kept for PushTri, which drops triangles outside the screen.
  width_ = width;
  height_ = height;
  // Insertion sort: stable, and std::stable_sort would take a scratch buffer from the heap every frame.
  order_.clear();
  for (Camera* camera : contents.cameras) {
    auto at = order_.end();
    while (at != order_.begin() && (*(at - 1))->depth > camera->depth) --at;
    order_.insert(at, camera);
  }
  if (order_.empty()) painter_.Clear(Color::black());
  for (const Camera* camera : order_) DrawCamera(contents, *camera, width, height);
}

void SceneDrawer::DrawCamera(const FrameContents& contents, const Camera& camera, float width, float height) {
  painter_.Clear(camera.backgroundColor);
  const View view = View::Of(camera, width, height);
  tris_.clear();
  spots_.clear();
  for (MeshRenderer* mesh : contents.meshes) {
    if (Visible(mesh->gameObject(), camera.cullingMask)) AddMesh(view, *mesh);
  }
  for (LineRenderer* line : contents.lines) {
    if (Visible(line->gameObject(), camera.cullingMask)) AddLine(view, *line);
  }
  for (ParticleSystem* ps : contents.particles) {
    if (Visible(ps->gameObject(), camera.cullingMask)) AddParticles(view, *ps);
  }
  // Nearer triangles have to come later, as they simply paint over the farther ones. Triangles of
  // equal depth may end up in either order.
  std::sort(tris_.begin(), tris_.end(), [](const Tri& a, const Tri& b) { return a.depth > b.depth; });
  vertices_.clear();
  // Copied after the sort, so triangle i owns the vertices from 3 * i on; the runs below rely on
  // that.
  for (const Tri& t : tris_) vertices_.insert(vertices_.end(), std::begin(t.v), std::end(t.v));
  // Runs of opaque triangles are written straight; translucent ones blend.
  std::size_t start = 0;
  while (start < tris_.size()) {
    // One vertex speaks for the triangle because its three corners share a colour. Alphas of 255,
    // 255, 128, 255 make three calls with 2, 1 and 1 triangles; merging across the middle one
    // would break the far to near order.
    const bool blend = tris_[start].v[0].color.a < 255;
    std::size_t end = start + 1;
    while (end < tris_.size() && (tris_[end].v[0].color.a < 255) == blend) ++end;
    painter_.Triangles(vertices_.data() + 3 * start, static_cast<int>(3 * (end - start)), blend);
    start = end;
  }
  // Squares come after all triangles, so particles are not hidden by a solid in front of them.
  for (const Spot& spot : spots_) painter_.FillSdlRect(spot.rect, spot.color);
  DrawOverlays(contents, view, camera.cullingMask);
}

void SceneDrawer::AddTriangle(const View& view, const Vector3 (&c)[3], const SDL_Color& color) {
  // Clipped against the near plane: one or two triangles stay of a triangle crossing it.
  Vector3 in[4];
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const Vector3& a = c[i];
    const Vector3& b = c[(i + 1) % 3];
    const bool aIn = a.z >= view.nearClip;
    const bool bIn = b.z >= view.nearClip;
    if (aIn) in[n++] = a;
    if (aIn != bIn && n < 4) {
      // The ends lie on different sides of the plane, so b.z - a.z is not zero. With nearClip 1
      // and depths 0, 2, 2, both cut edges give t = 0.5 and four corners remain.
      const float t = (view.nearClip - a.z) / (b.z - a.z);
      in[n++] = a + (b - a) * t;
    }
  }
  if (n < 3) return;
  float depth = 0.0f;
  Vector3 p[4];
  for (int i = 0; i < n; ++i) {
    p[i] = view.Project(in[i]);
    depth += in[i].z;
  }
  // The mean of the corners that are left, here (1 + 2 + 2 + 1) / 4 = 1.5. Past the far plane the
  // triangle is dropped whole, not cut.
  depth /= static_cast<float>(n);
  if (depth > view.farClip) return;
  auto vertex = [&](const Vector3& q) { return SDL_Vertex{{q.x, q.y}, color, {0.0f, 0.0f}}; };
  PushTri(depth, vertex(p[0]), vertex(p[1]), vertex(p[2]));
  // The four corners go round in order, so corner 0 with the opposite corner 2 splits them into
  // two triangles.
  if (n == 4) PushTri(depth, vertex(p[0]), vertex(p[2]), vertex(p[3]));
}

void SceneDrawer::PushTri(float depth, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  // The software renderer tests every pixel of a triangle's bounding box: large triangles (the floor) are
  // cut into four until their boxes are small, so the tests stay near the pixels actually filled.
  const float minX = std::min({a.position.x, b.position.x, c.position.x});
  const float maxX = std::max({a.position.x, b.position.x, c.position.x});
  const float minY = std::min({a.position.y, b.position.y, c.position.y});
  const float maxY = std::max({a.position.y, b.position.y, c.position.y});
  if (maxX < 0.0f || minX >= width_ || maxY < 0.0f || minY >= height_) return;
  // The limit equals a box of 200 by 200 pixels. A box of 800 by 600 has 480000, its quarters
  // 120000 and theirs 30000, so it ends as up to 16 pieces. When the list is nearly full the
  // triangle goes in uncut.
  if ((maxX - minX) * (maxY - minY) > 40000.0f && tris_.size() + 4 < tris_.capacity()) {
    auto mid = [](const SDL_Vertex& p, const SDL_Vertex& q) {
      return SDL_Vertex{
          {(p.position.x + q.position.x) * 0.5f, (p.position.y + q.position.y) * 0.5f}, p.color, {0, 0}};
    };
    const SDL_Vertex ab = mid(a, b);
    const SDL_Vertex bc = mid(b, c);
    const SDL_Vertex ca = mid(c, a);
    // The pieces keep the parent's depth, so cutting does not change where the surface sorts.
    // Pieces off the screen are dropped before they are cut further.
    PushTri(depth, a, ab, ca);
    PushTri(depth, ab, b, bc);
    PushTri(depth, ca, bc, c);
    PushTri(depth, ab, bc, ca);
    return;
  }
  if (tris_.size() < tris_.capacity()) tris_.push_back(Tri{depth, {a, b, c}});
}

void SceneDrawer::AddMesh(const View& view, MeshRenderer& renderer) {
  const GameObject& go = renderer.gameObject();
  // A copy, so filling in the Auto case below leaves the component's own shape as it was.
  MeshShape shape = renderer.shape;
  if (shape.kind == MeshShape::Kind::None) return;
  if (shape.kind == MeshShape::Kind::Auto) {
    // The object's own collider gives the solid; a unit box when it has none.
    shape.kind = MeshShape::Kind::Box;
    shape.size = Vector3::one();
    shape.center = Vector3::zero();
    if (const auto* box = go.GetComponent<BoxCollider>()) {
      shape.size = box->size;
      shape.center = box->center;
    } else if (const auto* sphere = go.GetComponent<SphereCollider>()) {
      shape.kind = MeshShape::Kind::Sphere;
      shape.size = Vector3::one() * (2.0f * sphere->radius);
      shape.center = sphere->center;
    } else if (const auto* capsule = go.GetComponent<CapsuleCollider>()) {
      shape.kind = MeshShape::Kind::Capsule;
      // The height includes the round ends: radius 0.5 and height 2 give the size (1, 2, 1).
      shape.size = Vector3(2.0f * capsule->radius, capsule->height, 2.0f * capsule->radius);
      shape.center = capsule->center;
    }
  }
  const Material* material = renderer.sharedMaterial();
  const Color color = material != nullptr ? material->color : Color::white();
  if (color.a <= 0.0f) return;

  const Transform& t = go.transform();
  const Vector3 position = t.position();
  const Quaternion rotation = t.rotation();
  const Vector3 scale = t.lossyScale();
  // Whole solids out of view are skipped before their faces are.
  const Vector3 extent = Vector3::Scale(shape.size, scale);
  // Half the diagonal reaches the farthest corner of the box around the solid, whatever its
  // rotation: a unit cube gets about 0.87.
  const float radius = 0.5f * extent.magnitude();
  const Vector3 centre = view.ToCamera(position + rotation * Vector3::Scale(shape.center, scale));
  if (centre.z + radius < view.nearClip || centre.z - radius > view.farClip) return;
  if (!view.orthographic) {
    // Half the view's width at the depth of the centre, plus a margin. The margin is larger than
    // the radius because the sides of the view slant, so a solid can reach in from farther out.
    // Orthographic views skip this test and leave it to PushTri.
    const float halfW = view.width * 0.5f / view.focal * centre.z + radius * 1.5f;
    const float halfH = view.height * 0.5f / view.focal * centre.z + radius * 1.5f;
    if (std::abs(centre.x) > halfW || std::abs(centre.y) > halfH) return;
  }

  // Places a unit solid: `size` and `offset` are in the object's local units, and scale, rotation
  // and position follow in that order.
  auto emit = [&](const UnitMesh& mesh, Vector3 size, Vector3 offset) {
    for (const UnitTri& u : mesh) {
      const Vector3 normal = rotation * u.normal;
      Vector3 c[3];
      for (int i = 0; i < 3; ++i) {
        const Vector3 local = shape.center + offset + Vector3::Scale(u.p[i], size);
        c[i] = view.ToCamera(position + rotation * Vector3::Scale(local, scale));
      }
      // Faces turned away from the camera are hidden behind the front ones.
      const Vector3 cameraNormal = view.inverseRotation * normal;
      // In camera space the camera is at the origin, so c[0] is also the line of sight to the
      // face. A near face with normal (0, 0, -1) and a corner at z 4.5 gives -4.5 and is drawn;
      // the far one gives a positive value and is skipped. Orthographic sight lines all run along
      // z.
      const float facing = view.orthographic ? cameraNormal.z : Vector3::Dot(cameraNormal, c[0]);
      if (facing >= 0.0f) continue;
      AddTriangle(view, c, Shaded(color, Shade(normal)));
    }
  };
  switch (shape.kind) {
    case MeshShape::Kind::Sphere:
      emit(SphereMesh(), Vector3::one() * shape.size.x, Vector3::zero());
      break;
    case MeshShape::Kind::Cylinder:
      emit(CylinderMesh(), shape.size, Vector3::zero());
      break;
    case MeshShape::Kind::Capsule: {
      const float d = shape.size.x;
      // The cylinder takes what the two balls leave: for the size (1, 2, 1) it is 1 high, with
      // ball centres at 0.5 and -0.5. A capsule lower than its width gets no body and both balls
      // in one place.
      const float body = std::max(0.0f, shape.size.y - d);
      emit(CylinderMesh(), Vector3(d, body, d), Vector3::zero());
      emit(SphereMesh(), Vector3::one() * d, Vector3(0, body / 2, 0));
      emit(SphereMesh(), Vector3::one() * d, Vector3(0, -body / 2, 0));
      break;
    }
    default:
      emit(BoxMesh(), shape.size, Vector3::zero());
      break;
  }
}

void SceneDrawer::AddLine(const View& view, LineRenderer& line) {
  const std::size_t n = line.positionCount();
  if (n < 2) return;
  const Material* material = line.sharedMaterial();
  const Color tint = material != nullptr ? material->color : Color::white();
  const Transform& t = line.gameObject().transform();
  // Four points make three segments, or four with `loop`, where (i + 1) % n leads the last point
  // back to the first.
  const std::size_t segments = line.loop ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    Vector3 a = line.GetPosition(i);
    Vector3 b = line.GetPosition((i + 1) % n);
    if (!line.useWorldSpace) {
      a = t.TransformPoint(a);
      b = t.TransformPoint(b);
    }
    const Vector3 ca = view.ToCamera(a);
    const Vector3 cb = view.ToCamera(b);
    // A segment with either end before the near plane is left out whole, not clipped as triangles
    // are.
    if (ca.z < view.nearClip || cb.z < view.nearClip) continue;
    // Each segment has one colour and width, taken at its start: four segments use 0, 0.25, 0.5
    // and 0.75.
    const float f = static_cast<float>(i) / static_cast<float>(segments);
    const Color c = Color::Lerp(line.startColor, line.endColor, f);
    const float width = (line.startWidth + (line.endWidth - line.startWidth) * f) * line.widthMultiplier;
    const Vector3 pa = view.Project(ca);
    const Vector3 pb = view.Project(cb);
    const float dx = pb.x - pa.x;
    const float dy = pb.y - pa.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Also keeps the division by `len` below away from zero.
    if (len < 0.5f) continue;
    // At least 0.75 to each side, so a distant line stays 1.5 pixels wide.
    const float half = std::max(0.75f, 0.5f * width * view.PixelsPerUnit((ca.z + cb.z) * 0.5f));
    // The direction turned by 90 degrees: a line from (0, 0) to (10, 0) with half 1 gets (0, 1),
    // hence corners at y 1 and -1.
    const float nx = -dy / len * half;
    const float ny = dx / len * half;
    const SDL_Color sc = Shaded(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a), 1.0f);
    auto v = [&](float x, float y) { return SDL_Vertex{{x, y}, sc, {0.0f, 0.0f}}; };
    // The nearer end rather than the mean, so a line tends to be painted after the surface it lies
    // on.
    const float depth = std::min(ca.z, cb.z);
    PushTri(depth, v(pa.x + nx, pa.y + ny), v(pb.x + nx, pb.y + ny), v(pb.x - nx, pb.y - ny));
    PushTri(depth, v(pa.x + nx, pa.y + ny), v(pb.x - nx, pb.y - ny), v(pa.x - nx, pa.y - ny));
  }
}

void SceneDrawer::AddParticles(const View& view, ParticleSystem& ps) {
  // The effect keeps no particles of its own: a few are placed from its seed and time, flying out from the
  // object along fixed directions and fading over their lifetime.
  const int count = std::clamp(ps.main.maxParticles, 0, 12);
  const float life = std::max(ps.main.startLifetime, 0.05f);
  const Vector3 origin = ps.gameObject().transform().position();
  // The sequence restarts from the same seed on each call, so a particle keeps its direction from
  // frame to frame. Unsigned arithmetic may wrap here.
  std::uint32_t seed = ps.randomSeed * 2654435761u + 1u;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits over 2^24 give a value from 0 up to, but not including, 1.
    const float u = static_cast<float>(seed >> 8) / 16777216.0f;
    seed = seed * 1664525u + 1013904223u;
    const float w = static_cast<float>(seed >> 8) / 16777216.0f;
    // Spreads the particles evenly over the lifetime: with four of them, a life of 2 and time 0,
    // the ages are 0, 0.5, 1 and 1.5, and the alpha below falls from 1 to 0.25 of the start
    // colour. The lower bound on `life` keeps the divisor from being zero.
    const float age = std::fmod(ps.time() + life * static_cast<float>(i) / static_cast<float>(count), life);
    const float phi = 6.2831853f * u;
    const Vector3 dir(std::cos(phi) * (0.4f + w), 0.5f + w, std::sin(phi) * (0.4f + w));
    const Vector3 p = view.ToCamera(origin + dir * (std::min(ps.main.startSpeed, 6.0f) * age * 0.5f));
    if (p.z < view.nearClip || p.z > view.farClip) continue;
    const Vector3 s = view.Project(p);
    const float half = std::clamp(0.25f * ps.main.startSize * view.PixelsPerUnit(p.z), 1.0f, 24.0f);
    Color c = ps.main.startColor;
    c.a *= 1.0f - age / life;
    if (spots_.size() < spots_.capacity()) {
      const int side = static_cast<int>(2.0f * half + 0.5f);
      spots_.push_back(Spot{SDL_Rect{static_cast<int>(s.x - half), static_cast<int>(s.y - half), side, side},
                            Shaded(c, 1.0f)});
    }
  }
}

// Labels, bars and sprites are drawn over the finished triangles, so solids do not cover them, and
// sprites and bars keep one pixel size at any distance.
void SceneDrawer::DrawOverlays(const FrameContents& contents, const View& view, int mask) {
  const float h = view.height;
  // Sets `at` and `depth` only when it returns true, so callers skip the object otherwise. The
  // height is subtracted because Project gives rows from the top, while the painter's rectangles
  // count from the bottom.
  auto place = [&](const GameObject& go, Vector2& at, float& depth) {
    const Vector3 c = view.ToCamera(go.transform().position());
    if (c.z < view.nearClip || c.z > view.farClip) return false;
    const Vector3 p = view.Project(c);
    at = Vector2(p.x, h - p.y);  // back to screen points
    depth = c.z;
    return true;
  };
  Vector2 at;
  float depth = 0.0f;
  for (SpriteRenderer* sprite : contents.sprites) {
    if (!Visible(sprite->gameObject(), mask) || !place(sprite->gameObject(), at, depth)) continue;
    const float size = 18.0f;
    const ScreenRect r{at.x - size, at.y - size * 0.5f, size * 2, size};
    if (sprite->sprite != nullptr) {
      painter_.Placeholder(sprite->sprite->name, sprite->color, r);
    } else {
      painter_.FillRect(r, sprite->color);
    }
  }
  for (Slider* slider : contents.worldSliders) {
    if (!Visible(slider->gameObject(), mask) || !place(slider->gameObject(), at, depth)) continue;
    const ScreenRect back{at.x - 32.0f, at.y - 4.0f, 64.0f, 8.0f};
    painter_.FillRect(back, Color(0.1f, 0.1f, 0.1f, 0.75f));
    ScreenRect fill = back;
    // Shrinks from the right, as x stays put: a value of 0.25 leaves 16 of the 64 pixels. At 0
    // FillRect draws nothing.
    fill.w *= slider->normalizedValue();
    painter_.FillRect(fill, Color(0.3f, 0.9f, 0.35f, 1.0f));
  }
  for (TextMesh* text : contents.texts) {
    if (text->text.empty() || !Visible(text->gameObject(), mask) || !place(text->gameObject(), at, depth))
      continue;
    // A font size of zero or less counts as 18. The text is centred in a box of 400 by 80, where
    // DrawText may break a wider one into lines.
    const int size =
        std::clamp(static_cast<int>((text->fontSize > 0 ? text->fontSize : 18) * text->characterSize), 8, 64);
    painter_.DrawText(text->text, size, text->color, ScreenRect{at.x - 200.0f, at.y - 40.0f, 400.0f, 80.0f},
                      TextAlign{0, 0});
  }
}

}  // namespace engine::display
