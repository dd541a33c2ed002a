#pragma once
// GLSL shared by the built-in shaders' sources (Shader.cpp, GoodsShaders.cpp).

namespace engine {

// What lit fragment shaders include for the directional light's shadow: the u_ShadowMap and
// u_ShadowParams uniforms, `float ShadowTerm(vec4 shadowPos)` (1 lit, 1 - strength in full shadow)
// and `float DirectLight(vec3 n, vec3 l, vec4 shadowPos)` (Lambert's term times the shadow; n and l
// unit vectors, l towards the light). Without SHADOWS_ON defined (no map sampled) the shadow term
// is 1 and nothing is looked up; with SHADOWS_HARD it is one bilinear comparison, else the 3x3
// filter's four.
const char* ShadowGlsl();

}  // namespace engine
