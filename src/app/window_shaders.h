#pragma once
// The renderer's shader bodies, written once for OpenGL ES 3.0 and 3.3 core
// (window_gl.h puts the version line in front). Lighting is in linear space:
// material colours arrive linear, textures are sRGB textures, and the lit
// surface goes back to sRGB at the end (gamma-correct output).

namespace reach::app {

// Up to this many lights shade a frame (the brightest near the camera).
constexpr int kMaxLights = 8;

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_projection;
uniform mat4 u_shadow_matrix;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_shadow;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_uv = a_uv;
  v_shadow = u_shadow_matrix * world;
  gl_Position = u_view_projection * world;
})";

// Lights: position.w is the type (0 spot, 1 directional, 2 point), direction.w
// the cosine of the cone's half angle, color.w the range.
constexpr const char* kLitFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_shadow;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform sampler2D u_texture;
uniform int u_textured;
uniform int u_box_uv;
uniform float u_texture_scale;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform vec3 u_eye;
uniform int u_light_count;
uniform vec4 u_light_position[8];
uniform vec4 u_light_direction[8];
uniform vec4 u_light_color[8];
uniform int u_shadow_light;
uniform sampler2DShadow u_shadow_map;
uniform vec2 u_viewport;
uniform float u_vignette;
layout(location = 0) out vec4 o_color;

// Built-in shapes are scaled boxes: project the texture from the axis the
// surface faces, in world units, so a long wall repeats it instead of
// stretching one copy.
vec2 BoxUv(vec3 n) {
  vec3 a = abs(n);
  vec2 uv = a.x > a.y && a.x > a.z ? v_world.zy : (a.y > a.z ? v_world.xz : v_world.xy);
  return uv / u_texture_scale;
}

// Highlights roll off instead of clipping (a hand in the torch's glare keeps
// its colour); everything below 0.8 passes unchanged.
vec3 Shoulder(vec3 c) {
  vec3 over = max(c - 0.8, 0.0);
  return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}

float Shadow() {
  vec3 p = v_shadow.xyz / v_shadow.w;
  if (v_shadow.w <= 0.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  float sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = (vec2(float(i / 2), float(i - 2 * (i / 2))) - 0.5) / 1024.0;
    sum += texture(u_shadow_map, vec3(p.xy + o, p.z - 0.0008));
  }
  return sum * 0.25;
}

void main() {
  vec3 to_eye = u_eye - v_world;
  float dist = length(to_eye);
  vec3 v = to_eye / max(dist, 1e-4);
  // Both sides of a surface are lit as the side that faces the eye.
  vec3 n = normalize(v_normal);
  if (dot(n, v) < 0.0) n = -n;
  vec4 base = u_color;
  if (u_textured != 0) base *= texture(u_texture, u_box_uv != 0 ? BoxUv(n) : v_uv);
  vec3 light = u_ambient;
  for (int i = 0; i < 8; ++i) {
    if (i >= u_light_count) break;
    vec4 lp = u_light_position[i];
    vec4 ld = u_light_direction[i];
    vec4 lc = u_light_color[i];
    vec3 l;
    float fade = 1.0;
    if (lp.w == 1.0) {
      l = -ld.xyz;
    } else {
      vec3 d = lp.xyz - v_world;
      float r = length(d);
      l = d / max(r, 1e-4);
      float q = clamp(1.0 - pow(r / lc.w, 4.0), 0.0, 1.0);
      fade = q * q / (1.0 + r * r);
      if (lp.w == 0.0) {
        float c = dot(-l, ld.xyz);
        fade *= smoothstep(ld.w, mix(ld.w, 1.0, 0.35), c);
      }
    }
    if (i == u_shadow_light) fade *= Shadow();
    float diffuse = max(dot(n, l), 0.0);
    float specular = pow(max(dot(n, normalize(l + v)), 0.0), 32.0) * 0.25;
    light += lc.rgb * fade * (diffuse + specular * diffuse);
  }
  vec3 c = base.rgb * light + u_emission;
  float fog = exp(-pow(u_fog_density * dist, 2.0));
  c = mix(u_fog_color, c, fog);
  vec2 s = gl_FragCoord.xy / u_viewport - 0.5;
  c *= 1.0 - u_vignette * smoothstep(0.2, 0.75, length(s * vec2(1.2, 1.0)));
  o_color = vec4(pow(Shoulder(max(c, vec3(0.0))), vec3(1.0 / 2.2)), base.a);
})";

// Depth only, from a light, for the shadow map.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_mvp;
void main() { gl_Position = u_mvp * vec4(a_position, 1.0); })";
constexpr const char* kDepthFragment = R"(
void main() {})";

// Lines and ribbons: colour as given (sRGB), dimmed by the same fog.
constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_eye;
out vec4 v_color;
out float v_dist;
void main() {
  v_color = a_color;
  v_dist = length(a_position - u_eye);
  gl_Position = u_view_projection * vec4(a_position, 1.0);
})";
constexpr const char* kLineFragment = R"(
in vec4 v_color;
in float v_dist;
uniform vec3 u_fog_color;
uniform float u_fog_density;
layout(location = 0) out vec4 o_color;
void main() {
  float fog = exp(-pow(u_fog_density * v_dist, 2.0));
  o_color = vec4(mix(pow(u_fog_color, vec3(1.0 / 2.2)), v_color.rgb, fog), v_color.a);
})";

}  // namespace reach::app
