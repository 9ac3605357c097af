#include "platform/sdl/gl/renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/camera.hpp"
#include "platform/core/light.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/ui.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/shaders.hpp"
#include "platform/sdl/text/unicode.hpp"

namespace platform::sdl {
namespace {

constexpr int kShadowSize = 1024;
constexpr int kSamples = 4;
constexpr float kShadowRadius = 0.7f;  // half the side of the square the shadow map covers
// Triangles in one chunk of a large mesh: the software GPU shades every vertex of a draw, even
// those outside the scissor, so a small rectangle should not pay for all of the room.
constexpr int kChunkTriangles = 32;

// Leaves the new texture bound on whichever unit is active, which spriteTexture relies on. A null
// `rgba` only reserves the storage. The caller must delete the texture.
unsigned makeTexture(int width, int height, const std::uint8_t* rgba) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The default minifying filter reads mipmaps; with only level 0 here the texture would count
    // as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// The first enabled light in the scene's order is the only one that lights the meshes. With none,
// draw() takes a stock direction with black light and leaves only the ambient.
const Light* keyLight(const Scene& scene) {
    for (const Light* light : scene.lights()) {
        if (light->isActiveAndEnabled()) return light;
    }
    return nullptr;
}

Mat4 lightMatrix(Vec3 direction) {
    // lookAt breaks down when `up` runs along the view. A light within about 18 degrees of the
    // vertical, such as (0, -1, 0), therefore takes the z axis instead.
    const Vec3 up = std::abs(direction.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The direction must be a unit vector: the eye then stands 2 units from the world's origin,
    // and the depth range 0.1 to 4 reaches from 1.9 units before the origin to 2 beyond it.
    const Mat4 view = glm::lookAt(-direction * 2.0f, Vec3(0.0f), up);
    const Mat4 projection =
        glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 0.1f, 4.0f);
    return projection * view;
}

// A framebuffer whose colour is one single-sampled renderbuffer of the given size, made at
// first use.
void sizeColorTarget(unsigned& framebuffer, unsigned& color, int width, int height) {
    if (framebuffer == 0) {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &color);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
}

// A depth texture of the shadow map's size that a shader compares against, and its framebuffer.
void makeShadowTarget(unsigned& texture, unsigned& framebuffer) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup gives the outcome of a depth test rather than the depth, as
    // sampler2DShadow expects.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A surface passes where it is no farther from the light than the stored depth, so a map
    // cleared to 1 shades nothing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are switched off; desktop GL
    // may otherwise call the framebuffer incomplete. OpenGL ES has only this plural form of the
    // call.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Whether the renderer goes into the shadow map: see-through and unlit surfaces cast none.
bool castsShadow(const MeshRenderer& r) {
    return r.visible() && r.castShadows && !r.material.unlit && r.material.color.a >= 1.0f;
}

// Mirrored objects (a negative scale) turn their winding round; the front face follows.
void setFrontFace(const Mat4& world) {
    // A scale of (-1, 1, 1) has determinant -1 and flips the winding. Mirroring two axes gives +1,
    // which is only a half turn, and the usual winding stands.
    glFrontFace(glm::determinant(glm::mat3(world)) < 0.0f ? GL_CCW : GL_CW);
}

// Climbs from the object itself towards the root and takes the nearest canvas. Without one the
// result is null, and drawUi uses a scale of 1.
const Canvas* canvasOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        if (const auto* canvas = o->getComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

// Whatever is neither left nor right is centred, in agreement with how drawUi places the finished
// text.
LineAlign lineAlign(platform::TextAlign align) {
    switch (align) {
        case platform::TextAlign::Left:
            return LineAlign::Left;
        case platform::TextAlign::Right:
            return LineAlign::Right;
        default:
            return LineAlign::Center;
    }
}

}  // namespace

Renderer::Renderer(const GlWindow& window, FontSet& fonts)
    : shadowProgram_(window.shaderPreamble(), shaders::kShadowVertex, shaders::kShadowFragment),
      litProgram_(window.shaderPreamble(), shaders::kLitVertex, shaders::kLitFragment),
      uiProgram_(window.shaderPreamble(), shaders::kUiVertex, shaders::kUiFragment),
      edgeProgram_(window.shaderPreamble(), shaders::kEdgeVertex, shaders::kEdgeFragment),
      quadUniforms_{uiProgram_.uniform("uRect"), uiProgram_.uniform("uUvRect"),
                    uiProgram_.uniform("uColor"), uiProgram_.uniform("uFillMethod"),
                    uiProgram_.uniform("uFill")},
      rasterizer_(fonts),
      windowKeepsPicture_(window.keepsPicture()),
      resolveViaCopy_(window.flavour() == GlFlavour::Es30) {
    const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = makeTexture(1, 1, white);

    makeShadowTarget(shadowTexture_, shadowFbo_);
    makeShadowTarget(staticShadowTexture_, staticShadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Renderer::~Renderer() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [key, t] : texts_) glDeleteTextures(1, &t.texture.id);
    for (auto& [key, s] : sprites_) glDeleteTextures(1, &s.second.id);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &staticShadowTexture_);
    glDeleteFramebuffers(1, &staticShadowFbo_);
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteRenderbuffers(1, &resolveColor_);
    glDeleteRenderbuffers(1, &msaaColor_);
    glDeleteRenderbuffers(1, &msaaDepth_);
    glDeleteFramebuffers(1, &pictureFbo_);
    glDeleteTextures(1, &pictureColor_);
    glDeleteRenderbuffers(1, &pictureDepth_);
    glDeleteFramebuffers(1, &screenFbo_);
    glDeleteRenderbuffers(1, &screenColor_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteVertexArrays(1, &quadVao_);
}

const Renderer::GpuMesh& Renderer::gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
    if (auto found = meshes_.find(mesh.get()); found != meshes_.end()) return found->second;
    GpuMesh gpu;
    gpu.mesh = mesh;
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gpu.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh->indices.size());
    gpu.bounds = boundsOf(*mesh);
    if (gpu.indexCount > 3 * 3 * kChunkTriangles) {
        for (int first = 0; first < gpu.indexCount; first += 3 * kChunkTriangles) {
            Chunk chunk{first, std::min(3 * kChunkTriangles, gpu.indexCount - first), {}};
            const Vec3 start = mesh->vertices[mesh->indices[first]].position;
            chunk.bounds = {start, start};
            for (int i = first; i < first + chunk.indexCount; ++i) {
                const Vec3 p = mesh->vertices[mesh->indices[i]].position;
                chunk.bounds.min = glm::min(chunk.bounds.min, p);
                chunk.bounds.max = glm::max(chunk.bounds.max, p);
            }
            gpu.chunks.push_back(chunk);
        }
    }
    ++stats_.meshUploads;
    return meshes_.emplace(mesh.get(), std::move(gpu)).first->second;
}

const Renderer::TextEntry& Renderer::textEntry(const Text& text, int pixelSize, int maxWidth) {
    TextEntry& entry = texts_[&text];
    entry.lastFrame = frame_;
    const LineAlign align = lineAlign(text.align);
    const Color ink{text.color.r, text.color.g, text.color.b, 1};
    if (entry.texture.id != 0 && entry.pixelSize == pixelSize && entry.maxWidth == maxWidth &&
        entry.align == align && entry.ink == ink && entry.text == text.text()) {
        return entry;
    }
    if (entry.texture.id != 0) glDeleteTextures(1, &entry.texture.id);
    entry.text = text.text();
    entry.pixelSize = pixelSize;
    entry.maxWidth = maxWidth;
    entry.align = align;
    entry.ink = ink;
    Picture picture = rasterizer_.render(entry.text, pixelSize, align, ink);
    // A text wider than its rectangle (a long translation) is drawn smaller until it fits.
    for (int size = pixelSize; maxWidth > 0 && picture.width > maxWidth && size > 4;) {
        size = std::max(4, std::min(size - 1, size * maxWidth / picture.width));
        picture = rasterizer_.render(entry.text, size, align, ink);
        ++stats_.textRasters;
    }
    entry.texture = picture.width > 0
                        ? Texture{makeTexture(picture.width, picture.height, picture.pixels.data()),
                                  picture.width, picture.height, ++textureSerial_}
                        : Texture{};
    ++stats_.textRasters;
    return entry;
}

const Renderer::Texture& Renderer::spriteTexture(const std::shared_ptr<const Sprite>& sprite) {
    auto found = sprites_.find(sprite.get());
    if (found != sprites_.end()) return found->second.second;
    const Texture texture{makeTexture(sprite->width, sprite->height, sprite->rgba.data()),
                          sprite->width, sprite->height, ++textureSerial_};
    // Sprites are drawn smaller than they are made (world sprites at any window size): mipmaps
    // keep them smooth rather than grainy.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return sprites_.emplace(sprite.get(), std::make_pair(sprite, texture)).first->second.second;
}

void Renderer::ensureTargets(int width, int height, bool multisample) {
    // Only the targets of the way edges are smoothed now: the others would take memory that a
    // software GPU clears byte by byte (the multisampled ones four times the picture's).
    auto& [madeWidth, madeHeight] = multisample ? msaaSize_ : pictureSize_;
    if (width == madeWidth && height == madeHeight) return;
    madeWidth = width;
    madeHeight = height;
    if (multisample) {
        if (msaaFbo_ == 0) {
            glGenFramebuffers(1, &msaaFbo_);
            glGenRenderbuffers(1, &msaaColor_);
            glGenRenderbuffers(1, &msaaDepth_);
        }
        sizeColorTarget(resolveFbo_, resolveColor_, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, width,
                                         height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        return;
    }
    if (pictureFbo_ == 0) {
        glGenFramebuffers(1, &pictureFbo_);
        glGenRenderbuffers(1, &pictureDepth_);
        pictureColor_ = makeTexture(1, 1, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, pictureColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, pictureDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, pictureDepth_);
}

void Renderer::setRenderScale(float scale) {
    // Takes effect in the next draw(), which sizes the targets from it: 0.3 becomes 0.5, and 2
    // becomes 1.
    renderScale_ = std::clamp(scale, 0.5f, 1.0f);
}

bool Renderer::cameraMoves(const Camera* camera, int windowWidth, int windowHeight) {
    if (camera == nullptr) {
        lastCamera_.reset();
        return false;
    }
    const float aspect =
        static_cast<float>(windowWidth) / static_cast<float>(std::max(windowHeight, 1));
    const Mat4 seen = camera->projectionMatrix(aspect) * camera->viewMatrix();
    const bool moved = motionPixels_ > 0 && lastCamera_ && *lastCamera_ != seen;
    lastCamera_ = seen;
    return moved;
}

float Renderer::motionScale(int windowWidth, int windowHeight) const {
    constexpr float kLeast = 0.25f;  // below this the picture turns to blocks
    const double pixels = static_cast<double>(windowWidth) * static_cast<double>(windowHeight);
    const auto budget = static_cast<float>(std::sqrt(static_cast<double>(motionPixels_) / pixels));
    return std::clamp(budget, kLeast, renderScale_);
}

void Renderer::draw(Scene& scene, int windowWidth, int windowHeight, double seconds) {
    ++frame_;
    // Meshes are closed, so their far sides are skipped. The engine layer's left-handed frame
    // turns its outward winding clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    stats_ = FrameStats{};
    const Camera* camera = scene.mainCamera();
    const bool moving = cameraMoves(camera, windowWidth, windowHeight);
    const float scale = moving ? motionScale(windowWidth, windowHeight) : renderScale_;
    stats_.renderScale = scale;
    stats_.cameraMoving = moving;
    // The 3D picture's own size; the same as the window's unless scaled down. The targets keep
    // the size at rest, and a smaller picture fills their lower left corner.
    const auto scaled = [](int pixels, float by) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * by)));
    };
    const bool multisample = antiAliasing_ == AntiAliasing::Multisample;
    ensureTargets(scaled(windowWidth, renderScale_), scaled(windowHeight, renderScale_),
                  multisample);
    const int width = scaled(windowWidth, scale), height = scaled(windowHeight, scale);

    const Light* light = keyLight(scene);
    const Vec3 lightDirection =
        glm::normalize(light != nullptr ? light->direction() : Vec3(0.3f, -1.0f, 0.4f));
    const Mat4 lightViewProjection = lightMatrix(lightDirection);
    const bool shadows = light != nullptr && light->castShadows;
    if (shadows) {
        updateShadows(scene, lightViewProjection);
    } else if (staticValid_ || frame_ == 1) {
        // No shadows: a cleared map (depth 1) leaves every surface lit.
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        staticValid_ = false;
    }

    stats_.antiAliasing = antiAliasing_;
    glBindFramebuffer(GL_FRAMEBUFFER, multisample ? msaaFbo_ : pictureFbo_);
    glViewport(0, 0, width, height);
    const Color background = scene.environment().background;
    glClearColor(background.r, background.g, background.b, 1.0f);
    const PixelRect whole{0, 0, width, height};
    std::span<const PixelRect> rects(&whole, 1);
    if (camera != nullptr) {
        const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
        const Color lc = light != nullptr ? light->color : Color{0, 0, 0, 1};
        const View view{&scene,
                        camera->projectionMatrix(aspect) * camera->viewMatrix(),
                        lightViewProjection,
                        camera->transform().position(),
                        lightDirection,
                        Vec3(lc.r, lc.g, lc.b) * (light != nullptr ? light->intensity : 0.0f),
                        scene.environment().ambient,
                        background,
                        width,
                        height,
                        windowWidth,
                        windowHeight,
                        antiAliasing_,
                        shadows};
        // The kept picture holds for as long as everything but the meshes stays the same.
        // Multisampled, it is drawn whole: the software renderer's scissored clear and its
        // scissored drawing disagree on a row at a rectangle's edge there (see-through surfaces
        // darkened from frame to frame), and multisampling is chosen only on fast GPUs.
        const bool full = !keepPicture_ || multisample || view != view_;
        view_ = view;
        collectItems(scene, shadows);
        rects = damage_.update(items_, view.viewProjection, lightViewProjection, width, height,
                               kShadowSize, full);
        sortItems(*camera);
        chunkStart_.assign(items_.size(), -1);
        chunkRects_.clear();
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& r : rects) {
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawMeshes(view, r);
        }
        glDisable(GL_SCISSOR_TEST);
        stats_.redrawn = damage_.redrawnFraction();
        stats_.redrawRects = static_cast<int>(rects.size());
        // A moving picture skips the kept filtered one, so the next frame draws all again.
        if (moving) view_ = View{};
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view_ = View{};
    }

    collectQuads(scene, windowWidth, windowHeight, seconds);
    if (!multisample && !moving) {
        composeWindow(rects, width, height, windowWidth, windowHeight);
        if (frame_ % 120 == 0) dropUnused();
        return;
    }
    // Drawn straight into the window, all of it: the kept window's picture is out of date.
    screenValid_ = false;
    if (!multisample) {
        // A moving picture is scaled straight up: the edge filter's care would not be seen.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    } else {
        // Resolve the multisampled picture into the window. The resolve goes through a
        // single-sample copy when the picture must be scaled up, and always on OpenGL ES, which
        // resolves only into a framebuffer of the very same format.
        const bool viaCopy = width != windowWidth || height != windowHeight || resolveViaCopy_;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, viaCopy ? resolveFbo_ : 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        if (viaCopy) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight,
                              GL_COLOR_BUFFER_BIT, width == windowWidth ? GL_NEAREST : GL_LINEAR);
        }
    }
    // Then the interface over it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawQuads(windowWidth, windowHeight, PixelRect{0, 0, windowWidth, windowHeight});
    if (frame_ % 120 == 0) dropUnused();
}

void Renderer::updateShadows(Scene& scene, const Mat4& lightViewProjection) {
    // Casters still for a while go into the static map, drawn only when that set changes; the
    // frame's map is the static one with the moving casters drawn over it. A new caster counts
    // as still.
    constexpr std::uint64_t kSettleFrames = 30;
    // These lists are members that are refilled each frame, which lets them reuse their memory.
    stillCasters_.clear();
    movingCasters_.clear();
    for (const MeshRenderer* r : scene.meshRenderers()) {
        if (!castsShadow(*r)) continue;
        const Mat4 world = r->transform().worldMatrix();
        // A movedFrame of 0 means the caster has not moved since it was first seen. try_emplace
        // leaves a known caster's record as it is, so the comparison below is with its earlier
        // place.
        auto [state, added] =
            casterStates_.try_emplace(r, CasterState{world, r->mesh.get(), 0, frame_});
        CasterState& caster = state->second;
        caster.seenFrame = frame_;
        // The comparison is exact: the slightest change of the matrix, or another mesh, starts the
        // wait over.
        if (!added && (caster.world != world || caster.mesh != r->mesh.get())) {
            caster.world = world;
            caster.mesh = r->mesh.get();
            caster.movedFrame = frame_;
        }
        // A caster that last moved in frame 100 counts as moving up to frame 129 and as still from
        // 130 on. One that stops and starts does not redraw the static map each time.
        const bool moving = caster.movedFrame != 0 && caster.movedFrame + kSettleFrames > frame_;
        (moving ? movingCasters_ : stillCasters_).push_back(r);
    }
    // The lists are compared in order, so a caster that starts moving, settles, appears or goes
    // changes them, and so does a new order in the scene.
    const bool staticChanged =
        !staticValid_ || stillCasters_ != staticCasters_ || lightViewProjection != staticLight_;
    if (staticChanged) {
        drawCasters(staticShadowFbo_, stillCasters_, lightViewProjection);
        // Must follow the drawing, which reads stillCasters_. Swapping hands over the list without
        // copying; the old one is cleared in the next frame.
        staticCasters_.swap(stillCasters_);
        staticLight_ = lightViewProjection;
        staticValid_ = true;
    }
    // The last frame's map can stay only if it holds no moving casters. If a moving one was just
    // removed, the static set is unchanged, but its shadow must still be wiped by a fresh copy.
    if (!staticChanged && movingCasters_.empty() && !mapHasMoving_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadowFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
    // Depth can be copied only with nearest filtering and between matching formats;
    // makeShadowTarget gives both maps the same one.
    glBlitFramebuffer(0, 0, kShadowSize, kShadowSize, 0, 0, kShadowSize, kShadowSize,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    // Passing false keeps the depths just copied, so the moving casters join the still ones
    // instead of replacing them.
    if (!movingCasters_.empty())
        drawCasters(shadowFbo_, movingCasters_, lightViewProjection, false);
    mapHasMoving_ = !movingCasters_.empty();
    stats_.shadowsDrawn = true;
}

// With `clear` set the map starts empty; without it, casters are added to what is there. Face
// culling must already be on, as draw() sets it, and the viewport is left at the shadow map's size
// for the caller to change.
void Renderer::drawCasters(unsigned framebuffer, std::span<const MeshRenderer* const> casters,
                           const Mat4& lightViewProjection, bool clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kShadowSize, kShadowSize);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(shadowProgram_.id());
    const int mvp = shadowProgram_.uniform("uLightModelViewProjection");
    for (const MeshRenderer* r : casters) {
        const GpuMesh& m = gpuMesh(r->mesh);
        const Mat4 world = r->transform().worldMatrix();
        const Mat4 matrix = lightViewProjection * world;
        setFrontFace(world);
        glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(matrix));
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
    }
}

// An item's index here is its identity for the rest of the frame: the tracker's rectangles and the
// sorted lists refer to it. Nothing may add, remove or reorder items between the update and the
// last drawMeshes. A mesh not seen before is uploaded here, for its bounds.
void Renderer::collectItems(Scene& scene, bool shadows) {
    items_.clear();
    for (const MeshRenderer* r : scene.meshRenderers()) {
        if (!r->visible()) continue;
        // The room's backdrop takes no shadows: none falls where it shows.
        items_.push_back({r, r->transform().worldMatrix(), gpuMesh(r->mesh).bounds,
                          shadows && castsShadow(*r), !r->material.unlit && !r->background});
    }
}

// Sorts indices into two lists and leaves items_ alone, so that each index still finds its
// rectangle in the tracker.
void Renderer::sortItems(const Camera& camera) {
    blended_.clear();
    opaque_.clear();
    // Under a parallel projection what lies nearer is what lies further along the view, not
    // what is closer to the camera's point (the flat board's sprites all share one plane).
    const Vec3 cameraPosition = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const MeshRenderer& r = *items_[i].renderer;
        const Vec3 offset = r.transform().position() - cameraPosition;
        // Measured to the object's origin. With forward (0, 0, 1), an offset of (3, 0, 4) has
        // length 5 but depth 4, so under a parallel projection it lies in front of one at (0, 0,
        // 4.5).
        const float distance =
            camera.orthographic ? glm::dot(offset, forward) : glm::length(offset);
        // A texture puts a surface among the see-through ones even at full alpha, because its own
        // pixels may be transparent.
        const bool seeThrough =
            r.material.color.a < 1.0f || r.texture != nullptr || r.material.softDisc > 0.0f;
        (seeThrough ? blended_ : opaque_).push_back({i, distance});
    }
    // Opaque surfaces nearest first, so hidden pixels fail the depth test before shading; the
    // backdrop after them for the same reason. Ties keep the scene's order: where two surfaces
    // at one distance meet in one plane, the same one wins in every frame, so the kept picture
    // matches.
    std::stable_sort(opaque_.begin(), opaque_.end(), [this](const Sorted& a, const Sorted& b) {
        const bool aBack = items_[a.item].renderer->background,
                   bBack = items_[b.item].renderer->background;
        // When just one of the two is a backdrop, the other goes first whatever the distances.
        if (aBack != bBack) return bBack;
        return a.distance < b.distance;
    });
    // See-through surfaces last, farthest first. Ties keep the scene's order, so sprites in one
    // plane do not swap from frame to frame.
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Sorted& a, const Sorted& b) { return a.distance > b.distance; });
}

void Renderer::drawMeshes(const View& view, const PixelRect& rect) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(litProgram_.id());
    const ShaderProgram& p = litProgram_;
    glUniformMatrix4fv(p.uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(view.viewProjection));
    glUniformMatrix4fv(p.uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(view.light));
    glUniform3fv(p.uniform("uLightDirection"), 1, glm::value_ptr(view.lightDirection));
    glUniform3fv(p.uniform("uLightColor"), 1, glm::value_ptr(view.lightColor));
    glUniform3f(p.uniform("uAmbient"), view.ambient.r, view.ambient.g, view.ambient.b);
    glUniform3fv(p.uniform("uCameraPosition"), 1, glm::value_ptr(view.cameraPosition));
    glUniform2f(p.uniform("uShadowTexel"), 1.0f / kShadowSize, 1.0f / kShadowSize);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(p.uniform("uShadowMap"), 0);
    const int model = p.uniform("uModel"), normal = p.uniform("uNormalMatrix");
    const int color = p.uniform("uColor"), smooth = p.uniform("uSmoothness"),
              unlit = p.uniform("uUnlit"), textured = p.uniform("uTextured"),
              grain = p.uniform("uGrain"), receives = p.uniform("uReceivesShadow"),
              disc = p.uniform("uSoftDisc");
    glUniform1i(p.uniform("uTexture"), 1);

    // Only what can cover a pixel of the rectangle.
    auto drawOne = [&](const Sorted& s) {
        if (!damage_.itemRect(s.item).overlaps(rect)) return;
        const DrawnItem& item = items_[s.item];
        const MeshRenderer& r = *item.renderer;
        const GpuMesh& m = gpuMesh(r.mesh);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.world)));
        setFrontFace(item.world);
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item.world));
        glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        const Color c = r.material.color;
        glUniform4f(color, c.r, c.g, c.b, c.a);
        glUniform1f(smooth, r.material.smoothness);
        glUniform3f(grain, r.material.grain, r.material.grainDensity,
                    r.material.grainAlongZ ? 1.0f : 0.0f);
        glUniform1i(unlit, r.material.unlit ? 1 : 0);
        glUniform1f(disc, r.material.softDisc);
        glUniform1i(receives, item.receivesShadow ? 1 : 0);
        glUniform1i(textured, r.texture ? 1 : 0);
        if (r.texture) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, spriteTexture(r.texture).id);
            glActiveTexture(GL_TEXTURE0);
        }
        glBindVertexArray(m.vao);
        drawItemWithin(s.item, m, view, rect);
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const Sorted& s : opaque_) drawOne(s);
    // See-through surfaces last, without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Sorted& s : blended_) drawOne(s);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    releasePictureUnit();
}

void Renderer::drawItemWithin(std::size_t item, const GpuMesh& mesh, const View& view,
                              const PixelRect& rect) {
    const PixelRect& whole = damage_.itemRect(item);
    if (mesh.chunks.empty() || intersect(whole, rect) == whole) {
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += mesh.indexCount / 3;
        return;
    }
    if (chunkStart_[item] < 0) {
        chunkStart_[item] = static_cast<int>(chunkRects_.size());
        for (const Chunk& chunk : mesh.chunks) {
            chunkRects_.push_back(screenRectOf(chunk.bounds, items_[item].world,
                                               view.viewProjection, view.width, view.height));
        }
    }
    // The chunks that reach the rectangle, in their order, neighbours in one draw. Those left out
    // cover no pixel of it, so the pixels drawn are the same as the whole mesh's.
    const PixelRect* rects = chunkRects_.data() + chunkStart_[item];
    const std::size_t count = mesh.chunks.size();
    for (std::size_t i = 0; i < count;) {
        if (!rects[i].overlaps(rect)) {
            ++i;
            continue;
        }
        const int first = mesh.chunks[i].firstIndex;
        int indices = 0;
        for (; i < count && rects[i].overlaps(rect); ++i) indices += mesh.chunks[i].indexCount;
        glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) *
                                                     sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += indices / 3;
    }
}

void Renderer::releasePictureUnit() {
    // On a software GPU a picture left bound here made every lit fragment dearer, textured or
    // not (a fifth more time per frame, measured on the table): the opaque surfaces, drawn
    // first in the next frame, find none bound.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Unit 0 is made active again because drawQuad binds its texture without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::composeWindow(std::span<const PixelRect> pictureRects, int pictureWidth,
                             int pictureHeight, int windowWidth, int windowHeight) {
    // The window's picture is kept at the window's size: only where the 3D picture or the
    // interface changed is it filtered and drawn over again; linear filtering scales a smaller
    // picture up on the way.
    const PixelRect window{0, 0, windowWidth, windowHeight};
    const bool resized = screenWidth_ != windowWidth || screenHeight_ != windowHeight;
    if (resized) {
        sizeColorTarget(screenFbo_, screenColor_, windowWidth, windowHeight);
        screenWidth_ = windowWidth;
        screenHeight_ = windowHeight;
    }
    windowRects_.clear();
    const bool wholePicture =
        pictureRects.size() == 1 && pictureRects[0] == PixelRect{0, 0, pictureWidth, pictureHeight};
    if (!resized && screenValid_ && !wholePicture) {
        // A filtered pixel reads the picture up to two pixels away, and one more when scaled up.
        constexpr int kReach = 3;
        const float sx = static_cast<float>(windowWidth) / static_cast<float>(pictureWidth);
        const float sy = static_cast<float>(windowHeight) / static_cast<float>(pictureHeight);
        for (const PixelRect& p : pictureRects) {
            windowRects_.push_back(
                {static_cast<int>(std::floor(static_cast<float>(p.x0 - kReach) * sx)),
                 static_cast<int>(std::floor(static_cast<float>(p.y0 - kReach) * sy)),
                 static_cast<int>(std::ceil(static_cast<float>(p.x1 + kReach) * sx)),
                 static_cast<int>(std::ceil(static_cast<float>(p.y1 + kReach) * sy))});
        }
        addUiChanges(shownQuads_, quads_, windowHeight, windowRects_);
        for (PixelRect& r : windowRects_) r = intersect(r, window);
        std::erase_if(windowRects_, [](const PixelRect& r) { return r.empty(); });
        mergeRects(windowRects_);
    }
    long area = 0;
    for (const PixelRect& r : windowRects_) area += r.area();
    if (resized || !screenValid_ || wholePicture || area > window.area() * 6 / 10) {
        windowRects_.assign(1, window);
        area = window.area();
    }
    stats_.presented = static_cast<float>(area) / static_cast<float>(window.area());

    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& r : windowRects_) {
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        filterEdges(pictureWidth, pictureHeight);
        drawQuads(windowWidth, windowHeight, r);
    }
    glDisable(GL_SCISSOR_TEST);
    shownQuads_.swap(quads_);
    screenValid_ = true;

    // Into the window: only the changed parts where it keeps what it shows.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    for (const PixelRect& r : windowKeepsPicture_ ? std::span<const PixelRect>(windowRects_)
                                                  : std::span<const PixelRect>(&window, 1)) {
        glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
}

void Renderer::filterEdges(int pictureWidth, int pictureHeight) {
    // Over the window's picture, within the scissor set.
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(edgeProgram_.id());
    glUniform2f(edgeProgram_.uniform("uTexel"), 1.0f / static_cast<float>(pictureWidth),
                1.0f / static_cast<float>(pictureHeight));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pictureColor_);
    glUniform1i(edgeProgram_.uniform("uPicture"), 0);
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
}

void Renderer::collectQuads(Scene& scene, int width, int height, double seconds) {
    quads_.clear();
    const UiLayout& layout = scene.layoutUi();
    const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    for (const UiItem& item : layout.items) {
        if (const auto* image = dynamic_cast<const platform::Image*>(item.graphic)) {
            const Texture white{whiteTexture_, 1, 1, 0};
            const Texture& texture = image->sprite ? spriteTexture(image->sprite) : white;
            quads_.push_back({item.rect, image->color, texture.id, texture.serial,
                              static_cast<int>(image->fillMethod),
                              image->fillMethod == FillMethod::None ? 1.0f : image->fillAmount});
            continue;
        }
        const auto* text = dynamic_cast<const Text*>(item.graphic);
        if (text == nullptr) continue;
        const Canvas* canvas = canvasOf(text->object());
        const float scale = canvas != nullptr ? canvas->scaleFactor(screen) : 1.0f;
        const int pixelSize = std::max(4, static_cast<int>(std::lround(text->fontSize() * scale)));
        const Rect& r = item.rect;
        const TextEntry& entry = textEntry(*text, pixelSize, static_cast<int>(r.width));
        // The text sits centred vertically and aligned horizontally in its rectangle.
        const auto w = static_cast<float>(entry.texture.width),
                   h = static_cast<float>(entry.texture.height);
        float x = r.x + (r.width - w) * 0.5f;
        if (text->align == platform::TextAlign::Left) x = r.x;
        if (text->align == platform::TextAlign::Right) x = r.x + r.width - w;
        const float y = r.y + (r.height - h) * 0.5f;
        const InputField* field = focusedFieldShowing(*text);
        const float caretHeight = static_cast<float>(pixelSize) * 1.2f;
        const float caretY = r.y + (r.height - caretHeight) * 0.5f;
        const bool selected = field != nullptr && field->allSelected() && entry.texture.id != 0;
        if (selected) {
            // The selection: the text's colour, faint, behind the whole text.
            Color highlight = text->color;
            highlight.a *= 0.3f;
            quads_.push_back({Rect{std::round(x) - 2.0f, caretY, w + 4.0f, caretHeight}, highlight,
                              whiteTexture_, 0, 0, 1.0f});
        }
        if (entry.texture.id != 0) {
            // The picture holds the text's colour already; the text's alpha fades it.
            quads_.push_back({Rect{std::round(x), std::round(y), w, h},
                              Color{1, 1, 1, text->color.a}, entry.texture.id, entry.texture.serial,
                              0, 1.0f});
        }
        if (field != nullptr && !selected && caretShown(seconds)) {
            // The caret: a thin bar where the next letter goes, at the end of the text (its
            // left for a text that reads right to left), or where typing starts in an empty
            // field.
            const float caretWidth = std::max(1.0f, scale * 2.0f);
            float caretX = x + w + 1.0f;
            if (entry.texture.id == 0)
                caretX = text->align == TextAlign::Left    ? r.x
                         : text->align == TextAlign::Right ? r.x + r.width - caretWidth
                                                           : r.x + r.width * 0.5f;
            else if (startsRightToLeft(text->text()))
                caretX = x - 1.0f - caretWidth;
            quads_.push_back({Rect{std::round(caretX), caretY, caretWidth, caretHeight},
                              text->color, whiteTexture_, 0, 0, 1.0f});
        }
    }
}

void Renderer::drawQuads(int width, int height, const PixelRect& within) {
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    glUseProgram(uiProgram_.id());
    glUniform2f(uiProgram_.uniform("uScreen"), static_cast<float>(width),
                static_cast<float>(height));
    glUniform1i(uiProgram_.uniform("uTexture"), 0);
    const QuadUniforms& u = quadUniforms_;
    glUniform4f(u.uvRect, 0, 0, 1, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao_);
    // Only what can cover a pixel of the rectangle.
    for (const UiQuad& q : quads_) {
        if (!windowPixels(q.rect, height).overlaps(within)) continue;
        glUniform4f(u.rect, q.rect.x, q.rect.y, q.rect.width, q.rect.height);
        glUniform4f(u.color, q.color.r, q.color.g, q.color.b, q.color.a);
        glUniform1i(u.fillMethod, q.fillMethod);
        glUniform1f(u.fill, q.fill);
        glBindTexture(GL_TEXTURE_2D, q.texture);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats_.drawCalls;
    }
    glDisable(GL_BLEND);
}

void Renderer::dropUnused() {
    // The keys are plain pointers that may outlive their renderers, so only the frame number is
    // read here.
    std::erase_if(casterStates_,
                  [this](const auto& c) { return c.second.seenFrame + 60 < frame_; });
    // Texts not drawn for a while (hidden or destroyed) give their textures back.
    for (auto it = texts_.begin(); it != texts_.end();) {
        // The sweep comes every 120 frames: a text last drawn in frame 59 goes in frame 120, but
        // one last drawn in frame 60 stays until 240.
        if (frame_ - it->second.lastFrame > 60) {
            glDeleteTextures(1, &it->second.texture.id);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    // Meshes and sprites that only this cache still holds are gone from the scene.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A count of 1 is the cache's own pointer. A mesh merely hidden is still held by its
        // renderer and keeps its buffers.
        if (it->second.mesh.use_count() == 1) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.first.use_count() == 1) {
            glDeleteTextures(1, &it->second.second.id);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::sdl
