// Draws a scene: shadow map from the key light (again only when a caster or the light moved),
// lit meshes with 4x multisampling or the edge filter, then the user interface on top. While the
// view stays, the 3D picture and the window's picture over it are kept from frame to frame and
// only the parts that changed are drawn again. Only reads the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/mesh.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"
#include "platform/sdl/gl/damage.hpp"
#include "platform/sdl/gl/shader.hpp"
#include "platform/sdl/gl/ui_damage.hpp"
#include "platform/sdl/text/text_rasterizer.hpp"

namespace platform::sdl {

class GlWindow;

// How the 3D picture's edges are smoothed: 4x multisampling (the best, and cheap on a GPU), or
// a filter over the finished picture (a fraction of the cost on a software renderer).
enum class AntiAliasing { Multisample, EdgeFilter };

// Counters of the last frame, for the performance report and the tests.
struct FrameStats {
    int drawCalls = 0;
    long triangles = 0;
    int meshUploads = 0;        // meshes sent to the GPU this frame (0 in steady state)
    int textRasters = 0;        // texts rasterised this frame (0 while no text changes)
    float renderScale = 1;      // the 3D picture's resolution relative to the window
    bool cameraMoving = false;  // drawn at the resolution for motion (see setMotionPixels)
    AntiAliasing antiAliasing = AntiAliasing::Multisample;
    bool shadowsDrawn = false;  // the shadow map was drawn again (a caster or the light moved)
    float redrawn = 1;          // the share of the 3D picture drawn again (the rest was kept)
    int redrawRects = 1;        // in how many rectangles
    float presented = 1;        // the share of the window's picture drawn again
};

// The GL renderer. Owns its GL objects; needs the window's context current. Main thread only.
class Renderer {
  public:
    // `fonts` draws the texts; it must outlive the renderer.
    Renderer(const GlWindow& window, FontSet& fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame of `scene` into the window's framebuffer of the given size in pixels.
    // `seconds` is the time the caret's blinking follows.
    void draw(Scene& scene, int windowWidth, int windowHeight, double seconds);
    // Counters of the last draw.
    const FrameStats& stats() const { return stats_; }
    // Draws the 3D picture at this fraction of the window's resolution (0.5 to 1) and scales it
    // up; the interface stays sharp at full resolution. For slow (software) GPUs.
    void setRenderScale(float scale);
    // While the camera moves, draws the 3D picture with at most this many pixels (at a quarter
    // of the resolution at least), scaled straight up; the first frame at rest is drawn as set
    // again. 0, the default, draws every frame at the render scale. For slow (software) GPUs,
    // on which a turning view would otherwise stutter.
    void setMotionPixels(long pixels) { motionPixels_ = pixels; }
    // Smooths edges this way from the next frame on (multisampling at first).
    void setAntiAliasing(AntiAliasing mode) { antiAliasing_ = mode; }
    // Whether to keep the 3D picture and draw only what changed (the default), or draw all of it
    // every frame.
    void setKeepPicture(bool keep) { keepPicture_ = keep; }

  private:
    // What the kept picture was drawn with: when any of it changes, all of it is drawn again.
    struct View {
        const Scene* scene = nullptr;
        Mat4 viewProjection{0.0f}, light{0.0f};
        Vec3 cameraPosition{0.0f}, lightDirection{0.0f}, lightColor{0.0f};
        Color ambient, background;
        int width = 0, height = 0, windowWidth = 0, windowHeight = 0;
        AntiAliasing antiAliasing = AntiAliasing::Multisample;
        bool shadows = false;
        friend bool operator==(const View&, const View&) = default;
    };
    // A run of a mesh's triangles, in the order of its indices, and the box around them: a
    // large mesh is drawn into a small rectangle by the runs that can reach it.
    struct Chunk {
        int firstIndex = 0, indexCount = 0;
        Bounds bounds;
    };
    struct GpuMesh {
        std::shared_ptr<const Mesh> mesh;  // kept so the address cannot be reused while cached
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        Bounds bounds;
        std::vector<Chunk> chunks;  // none for a small mesh
    };
    struct Texture {
        unsigned id = 0;
        int width = 0, height = 0;
        std::uint64_t serial = 0;  // GL reuses the names of deleted textures; serials differ
    };
    struct TextEntry {
        std::string text;
        int pixelSize = 0;
        int maxWidth = 0;  // the rectangle's width the text was fitted to
        LineAlign align = LineAlign::Left;
        Color ink;  // the text's colour, drawn into the picture (emoji keep their own)
        Texture texture;
        std::uint64_t lastFrame = 0;
    };

    const GpuMesh& gpuMesh(const std::shared_ptr<const Mesh>& mesh);
    const TextEntry& textEntry(const Text& text, int pixelSize, int maxWidth);
    const Texture& spriteTexture(const std::shared_ptr<const Sprite>& sprite);
    void ensureTargets(int width, int height, bool multisample);
    bool cameraMoves(const Camera* camera, int windowWidth, int windowHeight);
    float motionScale(int windowWidth, int windowHeight) const;
    void updateShadows(Scene& scene, const Mat4& lightViewProjection);
    void drawCasters(unsigned framebuffer, std::span<const MeshRenderer* const> casters,
                     const Mat4& lightViewProjection, bool clear = true);
    void composeWindow(std::span<const PixelRect> pictureRects, int pictureWidth, int pictureHeight,
                       int windowWidth, int windowHeight);
    void filterEdges(int pictureWidth, int pictureHeight);
    void collectItems(Scene& scene, bool shadows);
    void sortItems(const Camera& camera);
    void drawMeshes(const View& view, const PixelRect& rect);
    void drawItemWithin(std::size_t item, const GpuMesh& mesh, const View& view,
                        const PixelRect& rect);
    void releasePictureUnit();
    void collectQuads(Scene& scene, int width, int height, double seconds);
    void drawQuads(int width, int height, const PixelRect& within);
    void dropUnused();

    ShaderProgram shadowProgram_, litProgram_, uiProgram_, edgeProgram_;
    // The interface shader's per-quad uniforms, looked up once rather than for every quad.
    struct QuadUniforms {
        int rect, uvRect, color, fillMethod, fill;
    } quadUniforms_;
    TextRasterizer rasterizer_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Text*, TextEntry> texts_;
    std::unordered_map<const Sprite*, std::pair<std::shared_ptr<const Sprite>, Texture>> sprites_;
    struct Sorted {
        std::size_t item;  // in items_
        float distance;    // from the camera
    };
    std::vector<DrawnItem> items_;          // this frame's visible mesh renderers
    std::vector<Sorted> opaque_, blended_;  // reused every frame
    // This frame's screen rectangles of the items' chunks, worked out at the first rectangle that
    // needs them: where each item's start in chunkRects_ (-1 not yet).
    std::vector<int> chunkStart_;
    std::vector<PixelRect> chunkRects_;
    unsigned quadVao_ = 0, quadVbo_ = 0, whiteTexture_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0;  // single-sample copy when scaling up
    // The single-sampled picture the edge filter reads, and the window's picture (the filtered
    // one with the interface over it) at the window's size, kept for the next frame.
    unsigned pictureFbo_ = 0, pictureColor_ = 0, pictureDepth_ = 0;
    unsigned screenFbo_ = 0, screenColor_ = 0;
    std::pair<int, int> msaaSize_{0, 0}, pictureSize_{0, 0};  // of the targets as made
    int screenWidth_ = 0, screenHeight_ = 0;
    bool screenValid_ = false;                // the window's picture shows the last frame
    bool windowKeepsPicture_;                 // what is copied into the window stays there
    std::vector<UiQuad> quads_, shownQuads_;  // the interface of this frame and the last
    std::vector<PixelRect> windowRects_;      // where the window's picture is drawn again
    std::uint64_t textureSerial_ = 0;
    View view_;
    DamageTracker damage_;
    bool keepPicture_ = true;
    float renderScale_ = 1;
    long motionPixels_ = 0;
    std::optional<Mat4> lastCamera_;  // what the camera saw in the last frame
    AntiAliasing antiAliasing_ = AntiAliasing::Multisample;
    // Shadow casters: when each last moved, those in the static map and the light it was
    // drawn with, and this frame's still and moving ones.
    struct CasterState {
        Mat4 world;
        const Mesh* mesh;
        std::uint64_t movedFrame = 0;  // 0: never
        std::uint64_t seenFrame = 0;
    };
    std::unordered_map<const MeshRenderer*, CasterState> casterStates_;
    std::vector<const MeshRenderer*> staticCasters_, stillCasters_, movingCasters_;
    unsigned staticShadowFbo_ = 0, staticShadowTexture_ = 0;
    Mat4 staticLight_{0.0f};
    bool staticValid_ = false;   // the static map is drawn
    bool mapHasMoving_ = false;  // the frame's map holds moving casters over the static ones
    bool resolveViaCopy_;        // OpenGL ES: resolve into our own framebuffer first
    std::uint64_t frame_ = 0;
    FrameStats stats_;
};

}  // namespace platform::sdl
