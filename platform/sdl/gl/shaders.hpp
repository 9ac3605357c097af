// GLSL sources of the renderer. Each compiles after either "#version 330 core" or
// "#version 300 es" with default precisions (see GlWindow::shaderPreamble).
#pragma once

namespace platform::sdl::shaders {

// Depth only, from the key light.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModelViewProjection;
void main() { gl_Position = uLightModelViewProjection * vec4(aPosition, 1.0); }
)";

// The depth the shadow pass is drawn for comes from gl_Position alone: nothing here writes
// gl_FragDepth or discards, so a caster's colour and transparency have no say and its whole
// triangle casts a solid shadow. The white output is a constant that the lit shader never reads,
// since that samples uShadowMap through a sampler2DShadow, which compares depths. A cut-out shadow
// would need a texture coordinate from kShadowVertex, which passes none on, and a discard here.
inline constexpr const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Lit surfaces: key light with a filtered shadow map, sky/ground ambient, a glossy highlight, a
// soft reflection of the room that shows a glossy surface's form, and wood grain on request.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vShadow;
out vec2 vUv;
void main() {
  vUv = aUv;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vShadow = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vShadow;
in vec2 vUv;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uTexture;
uniform float uSmoothness;
uniform vec3 uGrain;            // strength, bands per unit, 1 when they run along z
uniform int uUnlit;
uniform float uSoftDisc;        // unlit: the soft disc's opaque core, 0 for none
uniform int uReceivesShadow;
uniform vec3 uLightDirection;   // where the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
out vec4 fragColor;

// Gamma 2 instead of 2.2: nearly the same look for a fraction of the work on a software GPU.
vec3 toLinear(vec3 c) { return c * c; }
vec3 toDisplay(vec3 c) { return sqrt(c); }

float litFraction(vec3 normal) {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float slope = 1.0 - abs(dot(normal, -uLightDirection));
  p.z -= 0.0008 + 0.0025 * slope;
  // Two taps half a texel apart diagonally, each a filtered 2x2 comparison: a soft edge over
  // three texels for little work (shadow sampling is the costliest step on a software GPU).
  vec2 a = vec2(0.75, 0.75) * uShadowTexel;
  return 0.5 * (texture(uShadowMap, vec3(p.xy + a, p.z)) + texture(uShadowMap, vec3(p.xy - a, p.z)));
}

// 0 at whole numbers, 1 halfway between: a smooth wave for a fraction of the price of sin on a
// software GPU.
float wave(float x) {
  float t = fract(x);
  return 4.0 * t * (1.0 - t);
}

// A wave without wave's kinks, for bending the grain: bent by kinked waves its bands turned in
// sharp chevrons, like ripples in sand.
float swell(float x) {
  float t = abs(2.0 * fract(x) - 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Growth rings cut by the surface: bands bent by a slow wave and a finer figure, sharpened so
// that the late wood shows as dark lines. Where the bands shrink towards a pixel (far away, at a
// grazing angle) they would shimmer as the camera moves, so they fade to their average shade
// (0.457, the mean of wave cubed) over the range in which they start to alias.
float woodGrain(vec3 world) {
  vec2 p = uGrain.z > 0.5 ? world.zx : world.xz;
  float across = (p.y + world.y) * uGrain.y;
  // The last term crowds and spreads the rings, as the years' growth varies.
  float bend = swell(p.x * 3.7 + p.y * 1.3) * 1.4 + swell(p.x * 11.3 + across * 0.03) * 0.3 +
               swell(across * 0.17 + p.x * 0.9) * 0.9;
  float band = wave(across + bend);
  float bandsPerPixel = fwidth(across);
  return mix(band * band * band, 0.457, clamp((bandsPerPixel - 0.1) / 0.3, 0.0, 1.0));
}

void main() {
  if (uUnlit == 1) {
    fragColor = uTextured == 1 ? uColor * texture(uTexture, vUv) : uColor;
    if (uSoftDisc > 0.0) {
      float t = clamp((1.0 - length(vUv * 2.0 - 1.0)) / (1.0 - uSoftDisc), 0.0, 1.0);
      fragColor.a *= t * t;
    }
    return;
  }
  vec3 n = normalize(vNormal);
  vec3 toCamera = normalize(uCameraPosition - vWorld);
  if (dot(n, toCamera) < 0.0) n = -n;  // thin or open surfaces seen from behind
  vec3 toLight = -uLightDirection;
  vec3 base = toLinear(uColor.rgb);
  if (uGrain.x > 0.0) base *= 1.0 - uGrain.x * woodGrain(vWorld);
  float diffuse = max(dot(n, toLight), 0.0);
  float shade = diffuse <= 0.0 ? 0.0 : uReceivesShadow == 1 ? litFraction(n) : 1.0;
  vec3 halfway = normalize(toLight + toCamera);
  // Schlick's rational stand-in for pow(x, exponent): the same highlight without exp and log.
  float exponent = mix(8.0, 160.0, uSmoothness);
  float x = max(dot(n, halfway), 0.0);
  float specular = x / (exponent - exponent * x + x) * uSmoothness * 0.9;
  float sky = n.y * 0.5 + 0.5;
  vec3 ambient = toLinear(uAmbient) * mix(0.55, 1.0, sky);
  float facing = 1.0 - max(dot(n, toCamera), 0.0);
  float fresnel = facing * facing * facing * facing;
  // The room in a glossy surface: brighter overhead, a broad window to one side, dark below;
  // stronger at grazing angles, so a piece's outline and curves catch it.
  vec3 mirrored = reflect(-toCamera, n);
  float window = max(dot(mirrored, vec3(-0.55, 0.45, 0.70)), 0.0);
  window = window / (6.0 - 6.0 * window + window);
  float overhead = clamp(mirrored.y * 0.5 + 0.5, 0.0, 1.0);
  vec3 room = toLinear(uAmbient) * (0.15 + 0.85 * overhead) + vec3(0.55, 0.6, 0.7) * window;
  vec3 light = toLinear(uLightColor);
  vec3 colour = base * (ambient + light * diffuse * shade) + light * specular * shade +
                room * uSmoothness * (0.06 + 0.5 * fresnel);
  fragColor = vec4(toDisplay(colour), uColor.a);
}
)";

// The edge filter: smooths stair-stepped edges of a single-sampled picture after drawing, for
// a fraction of multisampling's cost on a software GPU. The luma of the four diagonal
// neighbours tells flat areas, which keep their pixel, from edges, which are blended with two
// filtered taps along the edge's direction.
inline constexpr const char* kEdgeVertex = R"(
layout(location = 0) in vec2 aCorner;   // 0..1
out vec2 vUv;
void main() {
  vUv = aCorner;
  gl_Position = vec4(aCorner * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kEdgeFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;  // filtered between pixels (a smaller picture is scaled up)
uniform vec2 uTexel;         // one pixel of the picture, in texture units
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 centre = texture(uPicture, vUv).rgb;
  // Whole pixels, unfiltered: much cheaper on a software GPU.
  ivec2 at = ivec2(vUv / uTexel);
  float nw = luma(texelFetch(uPicture, at + ivec2(-1, -1), 0).rgb);
  float ne = luma(texelFetch(uPicture, at + ivec2(1, -1), 0).rgb);
  float sw = luma(texelFetch(uPicture, at + ivec2(-1, 1), 0).rgb);
  float se = luma(texelFetch(uPicture, at + ivec2(1, 1), 0).rgb);
  float m = luma(centre);
  float low = min(m, min(min(nw, ne), min(sw, se)));
  float high = max(m, max(max(nw, ne), max(sw, se)));
  vec2 along = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float damping = max((nw + ne + sw + se) * 0.03125, 0.0078125);
  along = clamp(along / (min(abs(along.x), abs(along.y)) + damping), -8.0, 8.0) * uTexel;
  vec3 blended = 0.5 * (texture(uPicture, vUv - along * 0.1667).rgb +
                        texture(uPicture, vUv + along * 0.1667).rgb);
  // Flat areas (most of the picture) keep their pixel.
  fragColor = vec4(high - low < max(0.04, high * 0.12) ? centre : blended, 1.0);
}
)";

// User-interface quads: a tinted texture (white for plain colour), cut by a fill amount.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aCorner;   // 0..1
uniform vec4 uRect;                      // x, y, width, height in pixels, y down
uniform vec4 uUvRect;                    // u, v, width, height
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
void main() {
  vec2 pixel = uRect.xy + aCorner * uRect.zw;
  vLocal = aCorner;
  vUv = uUvRect.xy + aCorner * uUvRect.zw;
  gl_Position = vec4(pixel.x / uScreen.x * 2.0 - 1.0, 1.0 - pixel.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The cut is measured on vLocal, not vUv, so it follows the quad's own shape whichever part of the
// texture uUvRect selects. vLocal.y is 0 at the top, hence the vertical test turns it round: a
// fill of 0.25 keeps the bottom quarter, while the horizontal one keeps the left quarter. In the
// radial case the right-hand middle gives atan(0.5, 0), a turn of 0.25, and the left-hand middle
// gives -0.25, which fract wraps to 0.75; a fill of 0.25 therefore keeps the top right quarter. A
// fill of 1 discards nothing by any method.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uFillMethod;   // 0 none, 1 horizontal, 2 vertical, 3 radial
uniform float uFill;
out vec4 fragColor;
void main() {
  if (uFillMethod == 1 && vLocal.x > uFill) discard;
  if (uFillMethod == 2 && 1.0 - vLocal.y > uFill) discard;
  if (uFillMethod == 3) {
    vec2 d = vLocal - vec2(0.5);
    float turn = fract(atan(d.x, -d.y) / 6.2831853);  // clockwise from the top
    if (turn > uFill) discard;
  }
  vec4 t = texture(uTexture, vUv);
  fragColor = t * uColor;
}
)";

}  // namespace platform::sdl::shaders
