#pragma once

#include <SDL.h>

#include <vector>

#include "engine/display/painter.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {
class AudioSource;
class Camera;
class Canvas;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class Slider;
class SpriteRenderer;
class TextMesh;
class World;
}  // namespace engine

namespace engine::display {

// What one frame shows, gathered in one walk over the world's objects. The lists keep their storage from
// frame to frame.
struct FrameContents {
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> meshes;
  std::vector<LineRenderer*> lines;
  std::vector<ParticleSystem*> particles;
  std::vector<TextMesh*> texts;
  std::vector<SpriteRenderer*> sprites;
  std::vector<Slider*> worldSliders;  // bars outside any canvas (over the tanks)
  std::vector<Canvas*> canvases;
  std::vector<AudioSource*> audioSources;

  FrameContents();
  void Collect(World& world);
};

// A camera's view: world points to SDL pixels (top-left origin) with the depth in front of the camera.
struct View {
  Vector3 position;
  Quaternion inverseRotation;
  bool orthographic = false;
  float focal = 1.0f;  // pixels per unit at depth 1 (perspective) or per unit (orthographic)
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float width = 1.0f;
  float height = 1.0f;

  static View Of(const Camera& camera, float width, float height);
  Vector3 ToCamera(const Vector3& world) const { return inverseRotation * (world - position); }
  // x, y in SDL pixels, z the depth.
  Vector3 Project(const Vector3& cameraPoint) const;
  float PixelsPerUnit(float depth) const { return orthographic ? focal : focal / depth; }
};

// Draws every enabled camera in depth order: its background, then the renderers on layers in its culling
// mask, flat-shaded and back to front, then the texts, sprites and bars placed in the world.
class SceneDrawer {
 public:
  explicit SceneDrawer(Painter& painter);

  void Draw(const FrameContents& contents, float width, float height);

 private:
  struct Tri {
    float depth;
    SDL_Vertex v[3];
  };
  void DrawCamera(const FrameContents& contents, const Camera& camera, float width, float height);
  void AddMesh(const View& view, MeshRenderer& renderer);
  void AddLine(const View& view, LineRenderer& line);
  void AddParticles(const View& view, ParticleSystem& particles);
  void AddTriangle(const View& view, const Vector3 (&cameraPoints)[3], const SDL_Color& color);
  void PushTri(float depth, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
  void DrawOverlays(const FrameContents& contents, const View& view, int mask);

  Painter& painter_;
  std::vector<Tri> tris_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<Camera*> order_;
  struct Spot {
    SDL_Rect rect;
    SDL_Color color;
  };
  std::vector<Spot> spots_;  // particles, drawn over the solids
  float width_ = 0.0f;
  float height_ = 0.0f;
};

}  // namespace engine::display
